#pragma once

#include "Notation.h"

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

namespace vornella::store {
class Session;
}

namespace vornella::library {

class SetLibrary;
class WorkoutLibrary;

// A workout as text: the line "WORKOUT NAME", then each set under its heading "CATEGORY / SET NAME"
// with its lines in swim notation, or "SET NAME" alone for a set the library (or the text above)
// already holds, the sets apart by blank lines; a line starting with # is a comment.
struct WorkoutText
{
    struct Entry
    {
        int line = 0; // of the heading
        QString category;
        QString name;
        bool hasCategory = false;
        bool hasLines = false;
        Notation::Set set;
    };

    int nameLine = 0;
    QString name;
    QList<Entry> sets;
    QStringList errors; // "line 3, column 9: …", in text order

    bool ok() const { return errors.isEmpty(); }

    static WorkoutText read(QStringView text);

    // The text of a stored workout: every set with its heading and lines where it first occurs,
    // named alone where it occurs again. None when no workout has the name.
    static std::optional<QString> print(SetLibrary& sets, WorkoutLibrary& workouts, const QString& name);
    // The text of a workout of these sets, in this order, as the library holds the sets.
    static QString print(SetLibrary& sets, const QString& name, const QStringList& setNames);
    // The heading of a set in a workout text.
    static QString heading(const QString& category, const QString& name);

    // Stores a workout text: the new sets added, the sets named alone (or written with the rows
    // they already have) referenced, the workout stored under its name, all in one unit of work.
    // Any error refuses the whole text and stores nothing; the errors are returned, every one.
    static QStringList store(store::Session& session, QStringView text);
    // The same for a text already read.
    static QStringList store(store::Session& session, const WorkoutText& text);
};

} // namespace vornella::library
