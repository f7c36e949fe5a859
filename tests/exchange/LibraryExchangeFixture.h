#pragma once

// A sample installation in a temporary folder with a session on it, and what the export and import
// tests compare: the live records of SET and WORKOUT, and the listing of the TEMP folder.
#include "ArchiveFixture.h"
#include "core/Installation.h"
#include "exchange/LibraryExport.h"
#include "store/Schema.h"
#include "store/Session.h"
#include "store/Table.h"

#include <memory>
#include <QStringList>
#include <QTemporaryDir>

struct LibraryInstallation
{
    LibraryInstallation() : installation(dir.path())
    {
        installation.ensure();
        session = std::make_unique<vornella::store::Session>(installation.mainDir(), installation.dataDir());
    }

    // Every live record of a library table, in record order, its values joined by '|'.
    QStringList rows(const QString& alias)
    {
        vornella::store::Table& t = session->GF("0", alias, true);
        t.clearFilter();
        t.setOrder(QString());
        QStringList out;
        for (qint64 r : t.visibleRecords()) {
            QStringList values;
            for (int i = 0; i < t.fields().size(); ++i)
                values << t.value(r, i).toString().trimmed();
            out << values.join('|');
        }
        return out;
    }
    QStringList library() { return rows("SET") + QStringList{"--"} + rows("WORKOUT"); }

    // The library's live records, sorted, the tables closed afterwards so that another program can
    // take them: which archive the library came from, whatever the record order.
    QStringList content()
    {
        QStringList sets = rows("SET");
        QStringList workouts = rows("WORKOUT");
        sets.sort();
        workouts.sort();
        session->closeAll();
        return sets + QStringList{"--"} + workouts;
    }

    // Archive a is the library as it is, b the library with a set and a workout more, so that a mix
    // of the two shows in both tables.
    bool writeTwoArchives(const QString& a, const QString& b)
    {
        vornella::exchange::LibraryExport exporter(*session);
        exporter.buildScratch(exporter.everything());
        if (!exporter.writeArchive(a).ok)
            return false;
        add("SET",
            {{"CATEGORY", "MAIN"}, {"NAME", "ONLY IN B"}, {"SET_REP", 1}, {"INT_REP", 8}, {"DIST", 50}});
        add("WORKOUT", {{"NAME", "ONLY IN B"}, {"SET", "ONLY IN B"}, {"SET_DIST", 400}});
        exporter.buildScratch(exporter.everything());
        return exporter.writeArchive(b).ok;
    }

    // Appends a record to a library table with the given values by field name.
    void add(const QString& alias, const QList<QPair<QString, QVariant>>& values)
    {
        session->GF("0", alias, true).appendRecord(values);
    }

    QString temp() const { return installation.folder("TEMP"); }

    QTemporaryDir dir;
    vornella::core::Installation installation;
    std::unique_ptr<vornella::store::Session> session;
};
