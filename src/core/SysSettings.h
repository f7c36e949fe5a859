#pragma once

#include <array>
#include <QByteArray>
#include <QString>

namespace vornella::core {

// The program-wide values of one run. The first group is fixed at start-up; the second group is
// (re)loaded from the first SYSCOM record by the settings loader. One object of this type exists per
// run and is handed to whatever needs it; nothing reaches it through a global.
struct SysSettings
{
    // Fixed at start-up.
    QString main_dir; // installation folder, with a trailing separator
    QString data_dir; // data folder, with a trailing separator
    QString sys_version = QStringLiteral("2.0");
    QString sys_date = QStringLiteral("10/20/09");
    char stx = 0x02;
    char etx = 0x03;
    QByteArray d168 = QByteArray("\x01\x06\x08", 3);
    int time_ch = 1;
    int db_cc = 40;
    int db_rc = 12;
    bool incomplete = true;
    // The maker's home page that Help > "ZOR on the web" opens (VORNELLA.INI, see ProgramOptions).
    QString home_page;

    // Loaded from SYSCOM.
    QString sys_directory = QStringLiteral("VORNELLA2");
    int sys_com_rec = 1;
    QString sys_sbmfg;     // "ZOR", "DAK", "COL", "KYR" or "NON"
    int time_com = 1;      // port number 1-9
    int imaxlane = 0;      // lanes in the pool
    int sys_fixed = 0;     // fixed (lane) lines of the board
    int sys_scroll = 0;    // scrolling lines, 0 or 1
    int sb = 0;            // lines in use; the run screens overwrite it with their lane lines
    int sb_nl = 1;         // one past the highest line number
    int no_ch_scroll = 0;  // characters on the scrolling line
    int no_ch_lane = 0;    // characters on a fixed line
    bool mess_num = false; // the ZOR board is numeric

    // Per-line stores of the board protocol, index 1-12 (index 0 unused).
    std::array<QString, 13> line_data{};
    struct AddressPair
    {
        unsigned char first = 0;
        unsigned char second = 0;
        bool set = false;
    };
    std::array<AddressPair, 13> lad{};
    std::array<unsigned char, 8> punc_i{};
};

} // namespace vornella::core
