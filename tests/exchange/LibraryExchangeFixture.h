#pragma once

// A sample installation in a temporary folder with a session on it, and what the export and import
// tests compare: the live records of SET and WORKOUT, and the listing of the TEMP folder.
#include "ArchiveFixture.h"
#include "core/Installation.h"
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
