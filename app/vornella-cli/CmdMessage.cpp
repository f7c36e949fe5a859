/*
 * Lists the stored messages, prints one in full or sends one to the board. The arguments of the
 * three commands are parsed together; list and show then open the installation alone, while send
 * opens the board along with its installation. Both show and send turn the name into a record
 * number and have the store choose that record before they read the message from it.
 */
#include "CliBoard.h"
#include "CliInstallation.h"
#include "messages/MessageFrames.h"
#include "messages/MessageStore.h"

#include <memory>

namespace vornella::cli {

namespace {

using messages::Message;
using messages::MessageStore;

// The first message of that name in table order (trailing blanks ignored); 0 when there is none.
qint64 find(MessageStore& store, const QString& name)
{
    // Blanks at the end of the typed name are dropped before comparing. Blanks in front or inside
    // still count, and so does the case of letters.
    QString wanted = name;
    while (wanted.endsWith(QLatin1Char(' ')))
        wanted.chop(1);
    for (const MessageStore::Entry& e : store.list())
        if (e.name == wanted)
            return e.recno;
    return 0;
}

int list(Context& context, MessageStore& store)
{
    for (const MessageStore::Entry& e : store.list())
        context.out << e.name << Qt::endl;
    return 0;
}

int show(Context& context, const Message& m)
{
    context.out << "NAME: " << m.name << Qt::endl;
    context.out << "SCROLLING LINE: " << (m.scrl_stat == Message::scrolling ? "Scroll" : "Fixed") << Qt::endl;
    // Line breaks and tabs shown as \n, \r and \t (a backslash doubled), so that the text stays on its line.
    QString scroll = m.scroll;
    // The backslash has to be doubled first; done later, it would double those that the other
    // replacements put in. A line break prints as \n and a stored backslash followed by n as \\n,
    // so the two can be told apart.
    scroll.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
        .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    context.out << "SCROLL: " << scroll << Qt::endl;
    context.out << "FIXED: " << m.sc_fixd << Qt::endl;
    for (int n = 1; n <= Message::lines; ++n) {
        const size_t i = size_t(n - 1);
        // The number is padded to two places so that one-digit and two-digit numbers line up.
        context.out << QStringLiteral("LINE %1: %2").arg(n, 2).arg(m.l[i]);
        // An alternate text that is switched off but still stored is shown too, in a different
        // form, so that it is not mistaken for one in use.
        if (m.s[i])
            context.out << "  ALTERNATE: " << m.a[i];
        else if (!m.a[i].isEmpty())
            context.out << "  (alternate off: " << m.a[i] << ")";
        context.out << Qt::endl;
    }
    return 0;
}

int send(Context& context, const QString& name, const QString& device)
{
    const std::unique_ptr<CliBoard> board = CliBoard::openWithInstallation(context, device);
    if (!board)
        return 1;
    core::SysSettings& settings = board->home->settings;
    // Tested before the message is looked up and before TIMRINIT, so with another board configured
    // nothing is sent.
    if (settings.sys_sbmfg.trimmed() != QLatin1String("ZOR")) {
        context.err << "vornella-cli: messages go to the ZOR board only; the configured board is \""
                    << settings.sys_sbmfg.trimmed() << "\"" << Qt::endl;
        return 1;
    }
    MessageStore store(board->home->session, settings);
    store.open();
    const qint64 recno = find(store, name);
    if (recno == 0 || !store.choose(recno)) {
        context.err << "vornella-cli: no message is named \"" << name << "\"" << Qt::endl;
        return 1;
    }
    // The message and the page delay are copied out here because the store is closed before the
    // sending begins.
    const Message message = store.message();
    const double pageDelay = store.boardValues().page_delay;
    store.close();
    if (!board->scoreboard->TIMRINIT()) {
        printMessages(context, board->dialogs);
        board->tellPortFailure(context);
        return 1;
    }
    // As the message board does: the page delay when it opens, then TRANSMIT.
    bool delivered = board->scoreboard->deliver({messages::MessageFrames::pageDelay(settings, pageDelay)});
    // The send stands to the left of && so that it runs even when the page delay was not
    // delivered; the result is true only if both were.
    delivered =
        messages::MessageFrames::send(*board->scoreboard, board->dialogs, message, settings) && delivered;
    printMessages(context, board->dialogs);
    // Flushed before the port is closed, so that frames still queued get their chance to leave.
    board->ports->flush(5000);
    board->scoreboard->close_port();
    if (!delivered) {
        context.err << "vornella-cli: the board did not get the message: its port is not connected"
                    << Qt::endl;
        return 1;
    }
    context.out << "sent \"" << message.name << "\" to the board" << Qt::endl;
    return 0;
}

} // namespace

// The stored messages of the message board: their names, one message's fields, or the message
// sent to the board as the message board's TRANSMIT sends it, after the page delay.
int runMessage(Context& context, const QStringList& args)
{
    const Command& usage = command("message");
    if (args.isEmpty())
        return usageError(context, usage, QStringLiteral("list, show or send?"));
    const QString what = args.first();
    QString name;
    QString device;
    // Kept apart from the text, so that an empty name still counts as given and a second one is
    // refused.
    bool named = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (what == QLatin1String("send") && a == QLatin1String("--device") && i + 1 < args.size()) {
            device = args.at(++i);
        } else if (!named && what != QLatin1String("list")) {
            name = a;
            named = true;
        } else {
            return usageError(context, usage, QStringLiteral("unexpected argument ") + a);
        }
    }
    if (what != QLatin1String("list") && what != QLatin1String("show") && what != QLatin1String("send"))
        return usageError(context, usage, QStringLiteral("unknown message command ") + what);
    if (what != QLatin1String("list") && !named)
        return usageError(context, usage, QStringLiteral("which message?"));
    // This has to leave before the code below, because send opens the installation together with
    // the board and it would otherwise be opened twice.
    if (what == QLatin1String("send"))
        return send(context, name, device);

    const std::unique_ptr<CliInstallation> home = CliInstallation::open(context);
    if (!home)
        return 1;
    // The store is built on these settings, so they are read first.
    home->readSettings();
    MessageStore store(home->session, home->settings);
    store.open();
    CliInstallation::tellRepairs(context, home->session);
    if (what == QLatin1String("list"))
        return list(context, store);
    const qint64 recno = find(store, name);
    if (recno == 0 || !store.choose(recno)) {
        context.err << "vornella-cli: no message is named \"" << name << "\"" << Qt::endl;
        return 1;
    }
    return show(context, store.message());
}

} // namespace vornella::cli
