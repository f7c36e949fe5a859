#include "CliBoard.h"
#include "CliInstallation.h"
#include "run/BoardTest.h"

#include <memory>
#include <QCoreApplication>

namespace vornella::cli {

using Stage = run::BoardTest::Stage;

// The scoreboard test without a window: the loading step, Continue taken as soon as the board is
// ready, then a step a second (a line each on the terminal, with what every line should show)
// until the test characters have come round once. The board is cleared at the end.
int runTestBoard(Context& context, const QStringList& args)
{
    QString device;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--device") && i + 1 < args.size())
            device = args.at(++i);
        else
            return usageError(context, command("test-board"), QStringLiteral("unexpected argument ") + a);
    }
    const std::unique_ptr<CliBoard> board = CliBoard::openWithInstallation(context, device);
    if (!board)
        return 1;
    core::SysSettings& settings = board->home->settings;
    run::BoardTest test(settings, *board->scoreboard);
    if (test.caption().startsWith(QLatin1String("???"))) {
        context.err << "vornella-cli: the board type \"" << settings.sys_sbmfg.trimmed()
                    << "\" has no test (ZOR, KYR, COL or DAK)" << Qt::endl;
        return 1;
    }
    if (!test.open()) {
        printMessages(context, board->dialogs);
        board->tellPortFailure(context);
        return 1;
    }
    context.out << test.caption() << Qt::endl;
    auto preview = [&] {
        QStringList lines;
        for (const run::BoardTest::PreviewLine& l : test.preview())
            lines << QStringLiteral("%1 |%2|").arg(l.line, 2).arg(l.text);
        return lines.join(QStringLiteral("  "));
    };
    long long steps = 0;
    Stage last = Stage::Closed;
    test.setOnChange([&] {
        const Stage stage = test.stage();
        if (stage == Stage::Verify && last != Stage::Verify) {
            context.out << test.text().join(QString()) << Qt::endl;
            if (!test.preview().isEmpty())
                context.out << preview() << Qt::endl;
            last = stage;
            // Continue, once the event loop has handed the frames to the board.
            QMetaObject::invokeMethod(
                &test, [&test] { test.continueTest(); }, Qt::QueuedConnection);
            return;
        }
        last = stage;
        if (stage == Stage::Loading || stage == Stage::Sequencing) {
            if (test.preview().isEmpty()) {
                context.out << test.text().join(QString()) << Qt::endl;
                return;
            }
            ++steps;
            context.out << elapsedText(steps) << QStringLiteral("  ") << QChar(test.x())
                        << QStringLiteral("  ") << preview() << Qt::endl;
        }
    });
    // The pass is complete after the step that showed the last character (on a COL board, after
    // the wait that follows it).
    auto endOfPass = [&test] {
        if (test.passComplete())
            QCoreApplication::exit(0);
    };
    test.stepTimer()->callOnTimeout(endOfPass);
    test.colTimer()->callOnTimeout(endOfPass);
    int status = 0;
    const CliInterrupt interrupt([&] {
        status = 130;
        QCoreApplication::exit(130);
    });
    test.load();
    QCoreApplication::exec();
    test.exit();
    return board->finish(context, status, "every test character was shown");
}

} // namespace vornella::cli
