#include "BoardProtocol.h"

#include "ColBoardProtocol.h"
#include "DakBoardProtocol.h"
#include "KyrBoardProtocol.h"
#include "NoBoardProtocol.h"
#include "ZorBoardProtocol.h"

namespace vornella::board {

const BoardProtocol& BoardProtocol::of(const core::SysSettings& settings)
{
    // The makes hold no state of their own (the per-line stores live in the settings), so one
    // immutable instance of each serves every caller.
    static const ZorBoardProtocol zorAlphanumeric(false);
    static const ZorBoardProtocol zorNumeric(true);
    static const DakBoardProtocol dak;
    static const KyrBoardProtocol kyr;
    static const ColBoardProtocol col;
    static const NoBoardProtocol none;

    const QString code = settings.sys_sbmfg.trimmed();
    if (code == QLatin1String("ZOR"))
        return settings.mess_num ? static_cast<const BoardProtocol&>(zorNumeric) : zorAlphanumeric;
    if (code == QLatin1String("DAK"))
        return dak;
    if (code == QLatin1String("KYR"))
        return kyr;
    if (code == QLatin1String("COL"))
        return col;
    return none;
}

} // namespace vornella::board
