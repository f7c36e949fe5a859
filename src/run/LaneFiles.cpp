#include "LaneFiles.h"

#include "store/Schema.h"
#include "store/Session.h"
#include "store/Table.h"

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

} // namespace vornella::run::LaneFiles
