// vornella-board: the virtual scoreboard as a program of its own. It shows the board of the bytes
// arriving on a device (the far end of a null-modem cable or a pseudo-terminal) or on standard
// input, in a window or, with --text, as text after every complete frame.
#include "BoardOptions.h"
#include "boardsim/BoardDecoder.h"
#include "boardsim/BoardWindow.h"

#include <cstdio>
#include <QApplication>
#include <QSerialPort>
#include <QThread>

#ifdef Q_OS_WIN
#include <io.h>
#define readInput _read
#else
#include <unistd.h>
#define readInput ::read
#endif

using namespace vornella::boardsim;

namespace {

// Called before open() by both device modes; QSerialPort keeps the settings and applies them when
// the port opens.
void configure(QSerialPort& port, const BoardConfig& board)
{
    // The line settings the program opens each make's port with.
    port.setBaudRate(9600);
    // Taken together with the parity below: KYR gets 7 data bits and even parity, COL 8 and even,
    // ZOR and DAK 8 and none.
    port.setDataBits(board.type == BoardConfig::Type::KYR ? QSerialPort::Data7 : QSerialPort::Data8);
    port.setParity(board.type == BoardConfig::Type::KYR || board.type == BoardConfig::Type::COL
                       ? QSerialPort::EvenParity
                       : QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
}

// The "--" line marks where one board ends and the next begins. The flush makes each board appear
// at once even when standard output is a pipe, which stdio would otherwise buffer in blocks.
void printBoard(const BoardDecoder& decoder)
{
    const QByteArray text = decoder.face().toText(decoder.config()).toUtf8() + "--\n";
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

// Hands the code back so that a caller can report and return in one statement.
int fail(const QString& message, int code)
{
    std::fprintf(stderr, "vornella-board: %s\n", qPrintable(message));
    return code;
}

// Works without an application object or event loop, as the blocking read paces the loop.
int textFromStandardInput(const BoardOptions& options)
{
    auto decoder = BoardDecoder::create(options.board);
    decoder->setFrameHandler([&] { printBoard(*decoder); });
    char buffer[4096];
    for (;;) {
        const auto n = readInput(0, buffer, sizeof buffer);
        // Zero is the end of the input and a negative count a failed read.
        if (n <= 0)
            break;
        // A read can end in the middle of a frame, so one decoder takes all the chunks in order.
        decoder->feed(buffer, n);
    }
    return 0;
}

// QSerialPort reports through signals, so an event loop is needed here; with no window,
// QCoreApplication is enough.
int textFromDevice(int argc, char** argv, const BoardOptions& options)
{
    QCoreApplication app(argc, argv);
    auto decoder = BoardDecoder::create(options.board);
    decoder->setFrameHandler([&] { printBoard(*decoder); });
    QSerialPort port(options.port);
    configure(port, options.board);
    if (!port.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(options.port, port.errorString()), 1);
    QObject::connect(&port, &QSerialPort::readyRead, [&] { decoder->feed(port.readAll()); });
    QObject::connect(&port, &QSerialPort::errorOccurred, [&](QSerialPort::SerialPortError e) {
        // ResourceError is what Qt reports when a device disappears, such as an unplugged adapter.
        // These two errors end the program with code 1; others leave it running.
        if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError) {
            fail(QStringLiteral("%1: %2").arg(options.port, port.errorString()), 1);
            app.exit(1);
        }
    });
    return app.exec();
}

// A device is read through signals on the event loop, but standard input has a thread of its own,
// because a blocking read on the main thread would freeze the window.
int window(int argc, char** argv, const BoardOptions& options)
{
    QApplication app(argc, argv);
    BoardWindow board(options.board);
    QSerialPort port;
    QThread* reader = nullptr;
    if (options.port == QLatin1String("-")) {
        reader = QThread::create([&board] {
            char buffer[4096];
            for (;;) {
                const auto n = readInput(0, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                // Copies the bytes, since the next read overwrites buffer while the queued call
                // may still be waiting.
                const QByteArray bytes(buffer, int(n));
                // Widgets may be touched only on the main thread, so the call is queued to the
                // thread that board lives in.
                QMetaObject::invokeMethod(
                    &board, [&board, bytes] { board.feed(bytes); }, Qt::QueuedConnection);
            }
        });
        reader->start();
    } else {
        port.setPortName(options.port);
        configure(port, options.board);
        if (!port.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: %2").arg(options.port, port.errorString()), 1);
        QObject::connect(&port, &QSerialPort::readyRead, &board, [&] { board.feed(port.readAll()); });
        QObject::connect(&port, &QSerialPort::errorOccurred, &board, [&](QSerialPort::SerialPortError e) {
            if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError) {
                // The window stays open after a lost device, and the title tells why. The error
                // text is read before close(), which resets it.
                board.setWindowTitle(board.windowTitle() + QStringLiteral(" - ") + port.errorString());
                port.close();
            }
        });
        board.setWindowTitle(board.windowTitle() + QStringLiteral(" on ") + options.port);
    }
    board.show();
    const int result = app.exec();
    if (reader) {
        // A reader blocked on standard input cannot be woken; the process ends around it.
        std::fflush(stdout);
        // Runs no destructors, so board is not destroyed while the reader may still post to it. It
        // need not flush stdio either, hence the flush before it.
        std::_Exit(result);
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    // Converted by hand because no application object exists yet: which kind to create depends on
    // the parsed --text.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    BoardOptions options;
    QString message;
    if (!BoardOptions::parse(arguments, options, message)) {
        // The text for --help or --version goes to standard output with code 0; a mistake goes to
        // the error stream with the usage and code 2.
        if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("--version"))) {
            std::fputs(qPrintable(message), stdout);
            return 0;
        }
        return fail(message + QStringLiteral("\n") + BoardOptions::usage(), 2);
    }
    if (options.text)
        return options.port == QLatin1String("-") ? textFromStandardInput(options)
                                                  : textFromDevice(argc, argv, options);
    return window(argc, argv, options);
}
