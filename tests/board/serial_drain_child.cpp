// Drives a pseudo-terminal through the serial layer as the screens do, for tst_serialports to trace:
// a board opened, frames written, the channel released, the same device opened again at other line
// settings (a board of another make), frames sent, the channel released while its queue still
// drains in the background, and the program ended. Argument: the device.
#include "board/PortMap.h"
#include "board/SerialPorts.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

using namespace vornella::board;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QTemporaryDir folder;
    SerialPorts ports(folder.path());
    if (!ports.portMap().setEntry(1, QString::fromLocal8Bit(argv[1])))
        return 2;
    // One board: opened at its line settings, 20 frames, released; written out first when told.
    auto board = [&](int dataBits, int parityCode, const QByteArray& frame, bool writtenFirst) {
        if (ports.w8250_init(1, 1, 9600, dataBits, parityCode, 1, 1024, 128) != 0)
            return false;
        for (int i = 0; i < 20; ++i)
            ports.c_puts(1, frame);
        if (writtenFirst)
            ports.flush(2000);
        ports.deinit_port(1);
        return true;
    };
    // Written to the device, the last frames still in its driver's queue: released at once.
    if (!board(8, 0,
               "\x02"
               "2108 1:30\x03",
               true))
        return 3;
    // KYROTEC's 7 data bits and even parity on the same device, released while its queue drains.
    if (!board(7, 2,
               "\x12"
               "     1    03  1:30  4",
               false))
        return 4;
    QTimer::singleShot(200, &app, &QCoreApplication::quit);
    app.exec();
    return ports.flush(5000) ? 0 : 5;
}
