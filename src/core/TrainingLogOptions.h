#pragma once

#include <QDate>
#include <QString>

namespace vornella::core {

// The training log's options, kept in VORNELLA.INI under [TrainingLog] beside the program's other
// options: whether the runs are recorded (Record=on, the default; off records nothing) and the day
// the season began (SeasonStart=YYYY-MM-DD), from which the log screen counts "this season" and the
// season's weekly average.
struct TrainingLogOptions
{
    bool record = true;
    QDate seasonStart; // none: the 1st of September before today

    // The options in the file of the installation folder mainDir; a missing or unreadable value
    // takes its default.
    static TrainingLogOptions load(const QString& mainDir);
    // False when the file could not be written.
    bool save(const QString& mainDir) const;

    // The season's first day: the one set, else the 1st of September on or before today.
    QDate seasonStartOn(const QDate& today) const;

    bool operator==(const TrainingLogOptions&) const = default;
};

} // namespace vornella::core
