/*
 * Runs lanes from the Qt event loop until all are done or the user interrupts. The ticker prints a
 * line for each counted second and looks for the end, the interrupt watcher sets status 130, and
 * input on standard input presses the buttons of waiting lanes. The callbacks hold this function's
 * local variables by reference, so they must not run after it returns.
 */
#include "CliLaneRun.h"

#include "CliBoard.h"
#include "run/EngineLaneControl.h"
#include "run/LaneRunEngine.h"
#include "run/RunTicker.h"

#include <memory>
#include <QCoreApplication>
#include <QSocketNotifier>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vornella::cli {

int runLanes(Context& context, run::LaneRunEngine& engine, const QList<int>& lanes,
             run::EngineLaneControl* control)
{
    run::LaneState& st = engine.lane_state;
    int status = 0;
    auto allDone = [&] {
        for (int n : lanes)
            if (st.LN_STATUS[n] != run::LaneStatus::DONE)
                return false;
        return true;
    };
    auto printLine = [&] {
        QString line = elapsedText(engine.countedSeconds());
        for (int n : lanes)
            line += QStringLiteral("  %1 %2 %3 %4")
                        .arg(n, 2)
                        .arg(run::statusText(st.LN_STATUS[n]), -5)
                        .arg(st.LN_TIME[n].text, 5)
                        .arg(st.INT_REP[n].text);
        context.out << line << Qt::endl;
    };

    run::RunTicker ticker(engine);
    ticker.setOnSecond([&] {
        printLine();
        // Comes before the check for the end, so the control hears of the last second too.
        if (control)
            control->secondCounted();
        if (allDone())
            QCoreApplication::exit(0);
    });
    const CliInterrupt interrupt([&] {
        status = 130;
        QCoreApplication::exit(130);
    });
    std::unique_ptr<QSocketNotifier> input;
#ifndef Q_OS_WIN
    input = std::make_unique<QSocketNotifier>(0, QSocketNotifier::Read);
    QObject::connect(input.get(), &QSocketNotifier::activated, [&] {
        char buffer[256];
        // The content does not matter: one read is one press for each waiting lane, however many
        // bytes it brings.
        const auto n = ::read(0, buffer, sizeof buffer);
        if (n <= 0) {
            // At the end of input the descriptor stays readable, so an enabled notifier would fire
            // without pause.
            input->setEnabled(false); // no more input: the run goes on
            return;
        }
        for (int lane : lanes)
            if (st.LN_STATUS[lane] == run::LaneStatus::PAUSE || st.LN_STATUS[lane] == run::LaneStatus::NEXT)
                engine.laneButton(lane);
    });
#endif
    ticker.start();
    QCoreApplication::exec();
    ticker.stop();
    return status;
}

} // namespace vornella::cli
