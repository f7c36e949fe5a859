/*
 * Reads and writes the training log's options in the INI file that ProgramOptions locates, and
 * works out the season's first day. An invalid seasonStart means "not set" throughout: load
 * produces it, save removes the key for it, and seasonStartOn falls back to September.
 */
#include "TrainingLogOptions.h"

#include "ProgramOptions.h"

#include <QSettings>

namespace vornella::core {

TrainingLogOptions TrainingLogOptions::load(const QString& mainDir)
{
    const QSettings ini(ProgramOptions::path(mainDir), QSettings::IniFormat);
    TrainingLogOptions o;
    const QString record = ini.value(QStringLiteral("TrainingLog/Record")).toString().trimmed().toLower();
    // Any text but these four, an empty one included, leaves recording on.
    o.record = !(record == QLatin1String("off") || record == QLatin1String("false") ||
                 record == QLatin1String("0") || record == QLatin1String("no"));
    o.seasonStart = QDate::fromString(
        ini.value(QStringLiteral("TrainingLog/SeasonStart")).toString().trimmed(), Qt::ISODate);
    return o;
}

bool TrainingLogOptions::save(const QString& mainDir) const
{
    QSettings ini(ProgramOptions::path(mainDir), QSettings::IniFormat);
    ini.setValue(QStringLiteral("TrainingLog/Record"), record ? QStringLiteral("on") : QStringLiteral("off"));
    if (seasonStart.isValid())
        ini.setValue(QStringLiteral("TrainingLog/SeasonStart"), seasonStart.toString(Qt::ISODate));
    else
        ini.remove(QStringLiteral("TrainingLog/SeasonStart"));
    // QSettings may delay its writing; syncing first lets status() report a failed write.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QDate TrainingLogOptions::seasonStartOn(const QDate& today) const
{
    if (seasonStart.isValid())
        return seasonStart;
    // For 10 March 2024 this gives 1 September 2023; on 1 September 2024 it gives that same day.
    const QDate september(today.year(), 9, 1);
    return september <= today ? september : september.addYears(-1);
}

} // namespace vornella::core
