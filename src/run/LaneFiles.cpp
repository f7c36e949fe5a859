/*
 * Gives each lane its run table: a name and a work area derived from the lane number, a file made
 * on demand, and a recovery path for one that cannot be read. openOrRenew ties the steps together:
 * it opens the table and checks its rows, and if either shows damage it moves the file away,
 * creates an empty one and opens that.
 */
#include "LaneFiles.h"

#include "core/Dialogs.h"
#include "LaneFile.h"
#include "store/Schema.h"
#include "store/Session.h"
#include "store/StoreError.h"
#include "store/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vornella::run::LaneFiles {

QString name(int lane)
{
    return QStringLiteral("WORK%1").arg(lane);
}

int area(int lane)
{
    return 10 + lane;
}

bool exists(const store::Session& session, int lane)
{
    return QFileInfo::exists(session.tablePath(name(lane)));
}

void ensure(const store::Session& session, int lane)
{
    if (exists(session, lane))
        return;
    const QString path = session.tablePath(name(lane));
    const QString templatePath = session.tablePath(QStringLiteral("WORKXX"));
    if (QFileInfo::exists(templatePath)) {
        auto templ = store::Table::open(templatePath, store::Table::Access::ReadOnly);
        templ->copyStructureTo(path);
    } else {
        store::Table::create(path, store::Schema::workxxTable());
    }
}

store::Table& open(store::Session& session, int lane, bool exclusive)
{
    return session.GF(QString::number(area(lane)), name(lane), exclusive);
}

QString unreadable(const store::StoreError& error)
{
    // The empty text makes openOrRenew rethrow, so a failure such as IoFailure leaves the lane's
    // file in place.
    if (error.code() != store::StoreError::NotATable && error.code() != store::StoreError::CorruptTable &&
        error.code() != store::StoreError::DamagedValue)
        return {};
    return error.message();
}

QString setAside(const store::Session& session, const QString& table, const QString& problem)
{
    const QString path = session.tablePath(table);
    const QString aside = path + QStringLiteral(".BROKEN");
    // QFile::rename does not overwrite, so an older .BROKEN file has to go first; if it cannot be
    // removed, the rename fails and throws.
    QFile::remove(aside);
    if (!QFile::rename(path, aside))
        throw store::StoreError(store::StoreError::IoFailure,
                                QStringLiteral("the damaged table cannot be set aside (%1)").arg(problem),
                                QDir::toNativeSeparators(path));
    return aside;
}

store::Table& openOrRenew(store::Session& session, int lane, bool exclusive, core::Dialogs& dialogs)
{
    QString problem;
    try {
        store::Table& table = open(session, lane, exclusive);
        problem = LaneFile::damage(table);
        if (problem.isEmpty())
            return table;
        // Damaged rows are found with the table already open, so its work area is released before
        // the file is renamed and the area opened again.
        session.close(area(lane));
    } catch (const store::StoreError& e) {
        problem = unreadable(e);
        if (problem.isEmpty())
            throw;
    }
    const QString aside = setAside(session, name(lane), problem);
    // Works only after the rename: while the old file still had the name, ensure would return
    // without creating anything.
    ensure(session, lane);
    dialogs.refuse(QStringLiteral("THE LANE FILE %1 COULD NOT BE READ (%2). IT WAS SET ASIDE AS %3 AND THE "
                                  "LANE IS EMPTY; PLEASE SET UP THE LANE AGAIN.")
                       .arg(name(lane), problem, QDir::toNativeSeparators(aside)),
                   QStringLiteral("LANE FILE"));
    // Outside the try, so a second failure reaches the caller instead of starting another renewal.
    return open(session, lane, exclusive);
}

} // namespace vornella::run::LaneFiles
