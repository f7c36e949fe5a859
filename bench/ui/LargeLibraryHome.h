#pragma once

#include "core/Installation.h"
#include "LibraryGenerator.h"
#include "store/Session.h"
#include "store/Table.h"

#include <initializer_list>
#include <QString>
#include <QVariant>
#include <utility>

// An installation in `home` with the large library (100,000 SET rows, 20,000 WORKOUT rows) and ten
// lane lines of a ZOR board with a scrolling line, on Com1, the virtual board.
inline vornella::core::Installation largeLibraryHome(const QString& home)
{
    vornella::bench::generateLibrary(home);
    vornella::core::Installation installation(home);
    vornella::store::Session session(installation.mainDir(), installation.dataDir());
    vornella::store::Table& syscom = session.GF("0", "SYSCOM", false);
    syscom.goTop();
    for (const auto& [field, value] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"SCOREBDMFG", "ZOR"}, {"NO_LANES", 10}, {"NO_LINES", 10}, {"NO_S_LINES", 1}, {"TIME_PORT", 1}})
        syscom.replace(QString::fromLatin1(field), value);
    return installation;
}
