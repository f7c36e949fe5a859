/*
 * The constructor joins a board and a decoder made from the same settings, and the link's received
 * signal carries what the one sends to the other. A test drives the board, then checks either the
 * raw bytes through takeFrames or the text that the decoder made of them through line.
 */
#pragma once

// A new installation in a temporary folder, opened through a session, and its board (the virtual
// link of Com1) under chosen settings, with every frame recorded as sent and fed to the virtual
// board's decoder.
#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "board/VirtualBoardLink.h"
#include "boardsim/BoardDecoder.h"
#include "core/Installation.h"
#include "core/ScriptedDialogs.h"
#include "core/Sysinit.h"
#include "core/SysSettings.h"
#include "store/Session.h"

#include <memory>
#include <QList>
#include <QTemporaryDir>

// Settings as the settings loader leaves them for one board configuration.
inline vornella::core::SysSettings virtualBoardSettings(const QString& code, int fixedLines,
                                                        int scrollLines = 0, bool numeric = false,
                                                        int lanes = 8, int scrollChars = 32,
                                                        int laneChars = 16)
{
    vornella::core::SysSettings s;
    s.sys_sbmfg = code;
    s.sys_fixed = fixedLines;
    s.sys_scroll = scrollLines;
    s.sb = fixedLines + scrollLines;
    // Without scroll lines the count is one higher: 2 fixed and 0 scroll give sb 2 and sb_nl 3,
    // while 2 fixed and 1 scroll give 3 for both.
    s.sb_nl = scrollLines > 0 ? s.sb : s.sb + 1;
    s.imaxlane = lanes;
    s.no_ch_scroll = scrollChars;
    s.no_ch_lane = laneChars;
    s.mess_num = numeric;
    if (code == QLatin1String("COL"))
        vornella::core::fillColAddresses(s);
    return s;
}

// Puts byte 02 before the body and 03 after it, so "A" becomes 02 41 03.
inline QByteArray stxEtx(const QByteArray& body)
{
    return '\x02' + body + '\x03';
}

class VirtualBoardFixture
{
public:
    // Members are built in the order of their declaration, not of this list. The board takes s,
    // ports and dialogs, so these must stay declared before it, and folder before installation.
    explicit VirtualBoardFixture(vornella::core::SysSettings settings)
        : installation(folder.path()), s(std::move(settings)), ports(installation.mainDir()),
          board(s, ports, dialogs)
    {
        installation.ensure();
        session = std::make_unique<vornella::store::Session>(installation.mainDir(), installation.dataDir());
        s.main_dir = installation.mainDir();
        s.data_dir = installation.dataDir();
        s.sys_com_rec = 1;
        s.time_com = 1;
        // Made once s has its paths and port numbers, and before the connection below, whose
        // handler uses the decoder without a check.
        decoder = vornella::boardsim::BoardDecoder::create(vornella::boardsim::BoardConfig::fromSettings(s));
        QObject::connect(ports.virtualBoard(), &vornella::board::VirtualBoardLink::received,
                         [this](const QByteArray& bytes) {
                             frames.append(bytes);
                             decoder->feed(bytes);
                         });
    }

    // The frames sent since the last call.
    QList<QByteArray> takeFrames()
    {
        // Only the record is emptied; the decoder keeps its state, so line still shows what
        // earlier frames wrote.
        QList<QByteArray> out = frames;
        frames.clear();
        return out;
    }

    QString line(int n) const { return decoder->face().lineText(decoder->config(), n); }

    QTemporaryDir folder;
    vornella::core::Installation installation;
    std::unique_ptr<vornella::store::Session> session;
    vornella::core::SysSettings s;
    vornella::core::ScriptedDialogs dialogs;
    vornella::board::SerialPorts ports;
    vornella::board::Scoreboard board;
    std::unique_ptr<vornella::boardsim::BoardDecoder> decoder;
    QList<QByteArray> frames;
};
