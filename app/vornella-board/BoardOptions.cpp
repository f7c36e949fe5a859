/*
 * Turns the command line into a board configuration, a port and a text flag. parse() checks in a
 * fixed order: syntax, stray arguments, help and version, the make, the counts and then the rules
 * between them, and it stops at the first failure with one message. The values gather in local
 * variables and reach the caller's options only after the last check, so a failed parse leaves
 * those options untouched. Help and version also come back as false, with the text to print in the
 * message.
 */
#include "BoardOptions.h"

#include <QCommandLineParser>

using vornella::boardsim::BoardConfig;

namespace {

// An absent option leaves value as it was, so the number the caller put there is the one that
// counts, not the default text given to the parser. Both low and high are allowed values.
bool number(const QCommandLineParser& parser, const QString& name, int low, int high, int& value,
            QString& message)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const int n = parser.value(name).toInt(&ok);
    // toInt() gives 0 for text such as "8x", which would pass wherever low is 0, so ok is tested
    // besides the range.
    if (!ok || n < low || n > high) {
        // The user's text goes in last: each arg() fills the lowest marker left, so a typed "%4"
        // put in earlier would itself be taken for a marker.
        message = QStringLiteral("--%1 must be a number from %2 to %3, not \"%4\"")
                      .arg(name)
                      .arg(low)
                      .arg(high)
                      .arg(parser.value(name));
        return false;
    }
    value = n;
    return true;
}

} // namespace

QString BoardOptions::usage()
{
    return QStringLiteral(
        "usage: vornella-board --type ZOR|DAK|KYR|COL [--numeric] --lines N --scroll 0|1 --scroll-chars N\n"
        "                      --lane-chars N --lanes N --port DEVICE|- [--text]\n"
        "       vornella-board --help | --version\n"
        "Shows the scoreboard of the bytes that arrive on DEVICE (- for standard input); with --text prints\n"
        "the board after every complete frame instead of opening a window.\n");
}

bool BoardOptions::parse(const QStringList& arguments, BoardOptions& options, QString& message)
{
    QCommandLineParser parser;
    // Reads -lines like --lines; by default Qt would split it into the one-letter options l, i, n,
    // e and s.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({
        {"type", "board make", "type", "ZOR"},
        {"numeric", "the ZOR board is numeric"},
        {"lines", "fixed lines", "n", "8"},
        {"scroll", "scroll lines (ZOR)", "n", "0"},
        {"scroll-chars", "characters on the scroll line", "n", "32"},
        {"lane-chars", "characters on a fixed line", "n", "16"},
        {"lanes", "lanes in the pool", "n"},
        {"port", "device, or - for standard input", "device"},
        {"text", "print the board as text"},
        {"help", "this text"},
        {"version", "the program's version"},
    });
    // parse(), unlike process(), does not end the program on an error. It takes the first entry
    // for the program name, which the arguments lack, so one is put in front.
    if (!parser.parse(QStringList{QStringLiteral("vornella-board")} + arguments)) {
        message = parser.errorText();
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        message = QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return false;
    }
    if (parser.isSet("help")) {
        message = usage();
        return false;
    }
    if (parser.isSet("version")) {
        message = QStringLiteral("vornella-board " VORNELLA_VERSION "\n");
        return false;
    }
    BoardConfig c;
    // The second test refuses NON even where parseType() accepts the name.
    if (!BoardConfig::parseType(parser.value("type"), c.type) || c.type == BoardConfig::Type::NON) {
        message = QStringLiteral("--type must be ZOR, DAK, KYR or COL, not \"%1\"").arg(parser.value("type"));
        return false;
    }
    c.numeric = parser.isSet("numeric");
    if (c.numeric && c.type != BoardConfig::Type::ZOR) {
        message = QStringLiteral("--numeric is for a ZOR board only");
        return false;
    }
    c.lines = 8;
    if (!number(parser, "lines", 0, BoardConfig::maxLines, c.lines, message) ||
        !number(parser, "scroll", 0, 1, c.scroll, message) ||
        !number(parser, "scroll-chars", 0, BoardConfig::maxChars, c.scrollChars, message) ||
        !number(parser, "lane-chars", 0, BoardConfig::maxChars, c.laneChars, message))
        return false;
    c.lanes = c.lines;
    if (!number(parser, "lanes", 1, 99, c.lanes, message))
        return false;
    // Tests the value and not the option's presence, so --scroll 0 passes with every make.
    if (c.scroll > 0 && c.type != BoardConfig::Type::ZOR) {
        message = QStringLiteral("only a ZOR board has a scroll line");
        return false;
    }
    if (c.lines == 0 && c.scroll == 0) {
        message = QStringLiteral("the board needs at least one line: --lines or --scroll 1");
        return false;
    }
    // An empty value, as in --port=, counts as missing.
    if (!parser.isSet("port") || parser.value("port").isEmpty()) {
        message = QStringLiteral("--port DEVICE is needed (- for standard input)");
        return false;
    }
    options.board = c;
    options.port = parser.value("port");
    options.text = parser.isSet("text");
    return true;
}
