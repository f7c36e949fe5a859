// The peer of the start-up benchmark: an empty Qt main window, shown maximised as the program's is,
// ending once it is shown and idle with the same line the program prints for --exit-when-idle.
#include "PeakMemory.h"

#include <chrono>
#include <cstdio>
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    const auto started = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("EMPTY"));
    window.showMaximized();
    QTimer::singleShot(0, &app, [&] {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        std::printf("main window shown and idle after %.1f ms; peak resident memory %ld kB\n", ms,
                    vornella::bench::peakKilobytes());
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}
