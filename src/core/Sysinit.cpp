/*
 * Fills the program-wide settings in two steps: fixed values and the two folders first, then what
 * the SYSCOM record holds. SYSINIT relies on main_dir being set already, since it checks the error
 * log's folder against it. Inside the load the line and lane counts come before the COLORADO
 * addresses, which are worked out from them. A repeated load writes into the same settings object,
 * so whatever it does not assign survives from before.
 */
#include "Sysinit.h"

#include "ErrorReport.h"
#include "Installation.h"
#include "ProgramError.h"
#include "store/FileNames.h"
#include "store/Session.h"
#include "store/Table.h"

#include <cmath>

namespace vornella::core {

namespace {

// Rounds to the nearest integer: 5.9999 gives 6, where a plain cast would cut it to 5.
int whole(double value)
{
    return int(std::lround(value));
}

} // namespace

void setStartValues(SysSettings& settings, const QString& mainDir, const QString& dataDir)
{
    settings.main_dir = mainDir;
    settings.data_dir = dataDir;
    settings.sys_version = QStringLiteral("2.0");
    settings.sys_date = QStringLiteral("10/20/09");
    settings.db_cc = 40;
    settings.db_rc = 12;
    settings.incomplete = true;
    settings.sys_com_rec = 1;
    settings.stx = 0x02;
    settings.etx = 0x03;
    settings.time_ch = 1;
    settings.d168 = QByteArray("\x01\x06\x08", 3);
    settings.sys_directory = QStringLiteral("VORNELLA2");
}

void fillColAddresses(SysSettings& settings)
{
    settings.lad.fill({});
    auto setPair = [&](int line, int first) {
        settings.lad[size_t(line)] = {static_cast<unsigned char>(first),
                                      static_cast<unsigned char>(first + 1), true};
    };
    // The tests of line 1 are made in this order.
    if (settings.sb == 1)
        setPair(1, 160);
    else if (settings.sb == settings.imaxlane)
        setPair(1, 156);
    else if (settings.sb > settings.imaxlane)
        setPair(1, 188);
    for (int k = 2; k <= 12; ++k)
        setPair(k, 190 - 2 * k);
    // Gives 11, 27, 43 and so on up to 123, which still fits an unsigned char.
    for (int k = 0; k < 8; ++k)
        settings.punc_i[size_t(k)] = static_cast<unsigned char>(16 * k + 11);
}

void SYSINIT(store::Session& session, SysSettings& settings)
{
    store::Table& syscom = session.GF(QStringLiteral("0"), QStringLiteral("SYSCOM"), false);
    // The loader reads the record the table stands on; a table left at its end (or on a record
    // deleted since) gives the first record, as a freshly opened table would.
    if (syscom.eof() || syscom.bof() || !syscom.isVisible(syscom.recno()))
        syscom.goTop();
    // Still at the end after goTop means an empty table. The throw comes before the lock is taken
    // and before any setting is changed.
    if (syscom.eof())
        throw ProgramError(
            ErrorReport::NoSettingsRecord, QStringLiteral("the table SYSCOM holds no settings record"),
            QStringLiteral("SYSINIT"), QStringLiteral("SELECT SYSCOM; go to its settings record"));

    // The lock spans both the comparison and the write. A record that already says "1.0" is not
    // written again.
    session.RL();
    try {
        if (syscom.text(QStringLiteral("VERSION")) != QLatin1String("1.0"))
            syscom.replace(QStringLiteral("VERSION"), QStringLiteral("1.0"));
    } catch (...) {
        // The lock must not outlive a failed write; the same exception then travels on to the
        // caller.
        session.unlockRecord();
        throw;
    }
    session.unlockRecord();

    settings.sys_com_rec = int(syscom.recno());
    settings.sys_directory = syscom.text(QStringLiteral("DIRECTORY"));
    // Blanks at the end of the field would otherwise count as part of the folder name.
    while (settings.sys_directory.endsWith(QLatin1Char(' ')))
        settings.sys_directory.chop(1);
    // The folder of the error log and MESSAGE lies below the installation: one that would lead
    // out of it is not followed.
    if (store::FileNames::resolveBelow(settings.main_dir, settings.sys_directory).isEmpty()) {
        session.warn(
            QStringLiteral("The settings record names the folder %1 for the error log and the "
                           "messages, which lies outside the installation folder; %2 is used instead.")
                .arg(settings.sys_directory, Installation::defaultDirectory()));
        settings.sys_directory = Installation::defaultDirectory();
    }
    settings.sys_sbmfg = syscom.text(QStringLiteral("SCOREBDMFG"));
    settings.no_ch_scroll = whole(syscom.number(QStringLiteral("NO_SCRL_CH")));
    settings.no_ch_lane = whole(syscom.number(QStringLiteral("NO_FIXD_CH")));
    settings.imaxlane = whole(syscom.number(QStringLiteral("NO_LANES")));
    settings.sys_scroll = whole(syscom.number(QStringLiteral("NO_S_LINES")));
    settings.sys_fixed = whole(syscom.number(QStringLiteral("NO_LINES")));

    settings.sb = settings.sys_fixed + settings.sys_scroll;
    // With 6 fixed lines and 1 scrolling line both sb and sb_nl are 7; without the scrolling line
    // sb is 6 and sb_nl is 7 again.
    settings.sb_nl = settings.sys_scroll > 0 ? settings.sb : settings.sb + 1;
    settings.mess_num = syscom.logical(QStringLiteral("CHK_NUM"));

    const QString type = settings.sys_sbmfg.trimmed();
    if (type == QLatin1String("DAK") || type == QLatin1String("KYR") || type == QLatin1String("COL"))
        settings.line_data.fill(QString());
    if (type == QLatin1String("COL"))
        fillColAddresses(settings);
    settings.time_com = whole(syscom.number(QStringLiteral("TIME_PORT")));
}

} // namespace vornella::core
