// The deck display offscreen: at the window sizes of a deck's screens every lane's clock stays inside
// its row in digits of the promised height and no text leaves its box; the run screen opens it with
// its DECK DISPLAY button, its modality leaves the display's keys and mouse alone, and the display
// goes when the screen closes.
#include "core/DeckOptions.h"
#include "core/ScriptedDialogs.h"
#include "deck/DeckSound.h"
#include "EmptyLibraryFixture.h"
#include "run/ManualRunClock.h"
#include "run/ScoreboardSetup.h"
#include "RunFixture.h"
#include "ui/scoreboard/DeckBeeps.h"
#include "ui/scoreboard/DeckDisplay.h"
#include "ui/scoreboard/KeptBeside.h"
#include "ui/scoreboard/Runscbd.h"

#include <QFontMetrics>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QtEndian>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace vornella;

namespace {

// Ten lanes of long names and wide numbers, every one running, a few seconds in.
struct TenLanes
{
    RunFixture run{boardSettings(QStringLiteral("ZOR"), 10)};

    TenLanes()
    {
        for (int n = 1; n <= 10; ++n)
            run.lane(n,
                     {{QStringLiteral("DESCENDING 100S PYRAMID SET %1").arg(n, 2, 10, QLatin1Char('0')), 10,
                       10, 1650, QStringLiteral("INDIVIDUAL MED."), 3599 - n * 7, QStringLiteral("D"), 1, 1},
                      {QStringLiteral("KICK"), 10, 12, 25, QStringLiteral("BREAST"), 45, QStringLiteral("D"),
                       2, 1}});
        run.start();
        for (int n = 1; n <= 10; ++n)
            run.engine.laneButton(n);
        run.seconds(3);
        run.engine.setHold(7, true);
    }
};

struct Recorder : deck::DeckSound
{
    int played = 0;
    void play(Beep) override { ++played; }
};

} // namespace

class TestDeckDisplay : public QObject
{
    Q_OBJECT

private slots:
    void fits_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("lanes");
        QTest::addColumn<int>("digits");
        QTest::newRow("1920x1080, one lane") << QSize(1920, 1080) << 1 << 300;
        QTest::newRow("1920x1080, four lanes") << QSize(1920, 1080) << 4 << 200;
        QTest::newRow("1920x1080, ten lanes") << QSize(1920, 1080) << 10 << 80;
        QTest::newRow("1024x768, ten lanes") << QSize(1024, 768) << 10 << 50;
        QTest::newRow("1024x768, one lane") << QSize(1024, 768) << 1 << 150;
        QTest::newRow("3840x2160, ten lanes") << QSize(3840, 2160) << 10 << 160;
        QTest::newRow("3840x2160, two lanes") << QSize(3840, 2160) << 2 << 400;
        // Every lane count at the smallest, a wide and the largest size: nothing cut off.
        for (const QSize size : {QSize(1024, 768), QSize(1280, 720), QSize(3840, 2160)})
            for (int lanes = 1; lanes <= 10; ++lanes)
                QTest::addRow("%dx%d, %d lanes", size.width(), size.height(), lanes) << size << lanes << 0;
    }

    void fits()
    {
        QFETCH(QSize, size);
        QFETCH(int, lanes);
        QFETCH(int, digits);
        TenLanes ten;
        ten.run.engine.lane_state.work_lines = lanes;
        ui::DeckDisplay deck(ten.run.engine, core::DeckOptions{}, nullptr);
        deck.setFixedSize(size);
        deck.show();
        QVERIFY(QTest::qWaitForWindowExposed(&deck));
        const QImage picture = deck.grab().toImage();
        const deck::DeckLayout& layout = deck.layout();
        QCOMPARE(layout.size(), size);
        QCOMPARE(layout.lanes(), lanes);
        QVERIFY2(layout.digitHeight() >= digits, qPrintable(QString::number(layout.digitHeight())));

        const QRect window(QPoint(0, 0), size);
        const QList<deck::DeckRow> rows = deck.rows();
        QCOMPARE(rows.size(), lanes);
        for (const deck::DeckRow& r : rows) {
            const deck::DeckLayout::Row& box = layout.row(r.lane);
            QVERIFY(window.contains(box.row));
            QVERIFY(!r.clock.isEmpty());
            const QRect clock = layout.clockTextRect(r.lane, r.clock);
            QVERIFY2(box.row.contains(clock) && box.clock.contains(clock),
                     qPrintable(QStringLiteral("lane %1 clock %2").arg(r.lane).arg(r.clock)));
            // The clock is painted where the layout says, in its cue's colour.
            const QColor colour = QColor::fromRgb(deck::DeckCues::rgb(r.cue));
            bool painted = false;
            for (int y = clock.top(); y <= clock.bottom() && !painted; y += 2)
                for (int x = clock.left(); x <= clock.right() && !painted; ++x)
                    painted = picture.pixelColor(x, y) == colour;
            QVERIFY2(painted, qPrintable(QStringLiteral("lane %1").arg(r.lane)));
            // Every text beside it fits its box, readable.
            const int floor = std::max(11, size.height() / 70);
            const QList<QPair<QRect, QString>> texts = {{box.set, r.set},
                                                        {box.swim, r.swim},
                                                        {box.counts, r.rep + "   " + r.passes},
                                                        {box.next, r.next}};
            for (const auto& [rect, text] : texts) {
                QVERIFY(box.row.contains(rect));
                if (text.trimmed().isEmpty())
                    continue;
                const QFont f = deck::DeckLayout::fittedFont(layout.infoFont(), text, rect.width());
                const QFontMetrics m(f);
                QVERIFY2(m.horizontalAdvance(text) <= rect.width() && m.height() <= rect.height() + 2,
                         qPrintable(text));
                QVERIFY2(f.pixelSize() >= floor,
                         qPrintable(QStringLiteral("%1: %2 px").arg(text).arg(f.pixelSize())));
            }
            // What comes next is read from as far as the set's name: its digits at least half as
            // tall as the name line's.
            if (!r.next.isEmpty()) {
                const auto digits = [](const QFont& f) {
                    return QFontMetrics(f).tightBoundingRect(QStringLiteral("0123456789")).height();
                };
                const int next =
                    digits(deck::DeckLayout::fittedFont(layout.infoFont(), r.next, box.next.width()));
                const int name = digits(layout.infoFont());
                QVERIFY2(
                    2 * next >= name,
                    qPrintable(QStringLiteral("%1: %2 px digits beside %3").arg(r.next).arg(next).arg(name)));
            }
            if (r.lane == 7)
                QCOMPARE(r.clock, QStringLiteral("HOLD"));
        }
    }

    // Lanes with nothing loaded take no rows: the lanes in use share the whole height, in lane
    // order, as large as a display of that many lanes writes; with nothing loaded at all the rows
    // of every lane show their numbers.
    void onlyLanesInUseTakeRows()
    {
        RunFixture run{boardSettings(QStringLiteral("ZOR"), 10)};
        for (int n = 1; n <= 10; ++n)
            run.lane(n, n == 2 || n == 5 || n == 6 || n == 9
                            ? QList<LaneRowFixture>{{QStringLiteral("MAIN"), 1, 4, 100,
                                                     QStringLiteral("FREE"), 90, QStringLiteral("D"), 1, 1}}
                            : QList<LaneRowFixture>{});
        run.start();
        run.engine.laneButton(5);
        run.seconds(2);
        ui::DeckDisplay deck(run.engine, core::DeckOptions{}, nullptr);
        deck.setFixedSize(1280, 720);
        deck.show();
        QVERIFY(QTest::qWaitForWindowExposed(&deck));
        const deck::DeckLayout& layout = deck.layout();
        QCOMPARE(layout.laneNumbers(), (QList<int>{2, 5, 6, 9}));
        QList<int> lanes;
        for (const deck::DeckRow& r : deck.rows())
            lanes.append(r.lane);
        QCOMPARE(lanes, (QList<int>{2, 5, 6, 9}));
        QCOMPARE(layout.digitHeight(), deck::DeckLayout(QSize(1280, 720), 4).digitHeight());
        QVERIFY(layout.row(2).row.top() < 20);
        QVERIFY(layout.row(9).row.bottom() > 700);
        QCOMPARE(deck.rows().at(1).clock, QStringLiteral(" 1:28"));

        RunFixture empty{boardSettings(QStringLiteral("ZOR"), 6)};
        for (int n = 1; n <= 6; ++n)
            empty.lane(n, {});
        empty.start();
        ui::DeckDisplay waiting(empty.engine, core::DeckOptions{}, nullptr);
        waiting.setFixedSize(1280, 720);
        QCOMPARE(waiting.layout().laneNumbers(), (QList<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(waiting.rows().size(), 6);
    }

    // The run screen is modal; the deck display it opens is not blocked by it: Escape and a
    // double-click through the window system reach it. A display outside the screen would be blocked.
    void notBlockedByTheRunScreen()
    {
        EmptyLibraryFixture lib;
        core::ScriptedDialogs dialogs;
        board::SerialPorts ports{lib.installation.mainDir()};
        board::Scoreboard board{lib.settings, ports, dialogs};
        run::ManualRunClock clock;
        lib.addWorkedExample();
        {
            run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
            setup.open();
            setup.setLane(1, QStringLiteral("EXAMPLE"));
            setup.build();
            setup.close(false);
        }
        auto screen = std::make_unique<ui::Runscbd>(*lib.session, lib.settings, board, dialogs, &clock);
        QVERIFY(screen->start());
        screen->findChild<QTimer*>(QStringLiteral("TMRCLOCK"))->stop();
        screen->setWindowModality(Qt::ApplicationModal);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));

        auto* button = screen->findChild<QPushButton*>(QStringLiteral("cmdDECK"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("DECK DISPLAY"));
        button->click();
        QPointer<ui::DeckDisplay> deck = ui::DeckDisplay::of(screen.get());
        QVERIFY(deck);
        QVERIFY(QTest::qWaitForWindowExposed(deck.data()));
        // On the screen's only monitor: in the room its controls leave, the keys left with it.
        QVERIFY(!deck->isFullScreen());
        QTRY_VERIFY(ui::roomBeside(screen.get()).contains(deck->geometry()));
        QVERIFY(deck->testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(deck->windowHandle()->transientParent(), screen->windowHandle());
        // A second press brings the same display forward.
        button->click();
        QCOMPARE(screen->findChildren<ui::DeckDisplay*>().size(), 1);

        const QPoint middle = deck->rect().center();
        QTest::mouseDClick(deck->windowHandle(), Qt::LeftButton, {}, middle);
        QTRY_VERIFY(deck->isFullScreen());
        QTest::keyClick(deck->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!deck->isFullScreen());
        QTRY_VERIFY(ui::roomBeside(screen.get()).contains(deck->geometry()));
        QTest::mouseDClick(deck->windowHandle(), Qt::LeftButton, {}, middle);
        QTRY_VERIFY(deck->isFullScreen());
        QTest::mouseDClick(deck->windowHandle(), Qt::LeftButton, {}, middle);
        QTRY_VERIFY(!deck->isFullScreen());

        // The same display as a window of its own is blocked by the run screen's modality.
        {
            ui::DeckDisplay outside(screen->engine(), core::DeckOptions{}, nullptr);
            outside.setAttribute(Qt::WA_DeleteOnClose, false);
            outside.showFullScreen();
            QVERIFY(QTest::qWaitForWindowExposed(&outside));
            QTest::keyClick(outside.windowHandle(), Qt::Key_Escape);
            QTest::qWait(50);
            QVERIFY(outside.isFullScreen());
        }

        // The display follows the run: a started lane's clock is on it at the next counted second.
        screen->findChild<QPushButton*>(QStringLiteral("btnLANE1"))->click();
        while (screen->engine().countedSeconds() < 2) {
            clock.advance(0.09);
            screen->timerCall();
        }
        QCOMPARE(deck->rows().at(0).clock, QStringLiteral(" 1:28"));
        QCOMPARE(deck->rows().at(0).cue, deck::Cue::Normal);

        screen->close();
        QVERIFY(!deck);
    }

    // On two monitors (run as tst_deckdisplay_twoscreens) the display fills the one the settings
    // name, else the one that is not the lane screen's.
    void monitors()
    {
        if (QGuiApplication::screens().size() < 2)
            QSKIP("one screen only");
        QScreen* desk = QGuiApplication::screens().at(0);
        QScreen* other = QGuiApplication::screens().at(1);
        QWidget screen;
        screen.setScreen(desk);
        screen.setGeometry(desk->geometry().adjusted(20, 20, -20, -20));
        screen.show();
        core::DeckOptions options;
        QCOMPARE(ui::DeckDisplay::chosenScreen(options, &screen), other);
        options.monitor = desk->name();
        QCOMPARE(ui::DeckDisplay::chosenScreen(options, &screen), desk);
        options.monitor = QStringLiteral("UNPLUGGED");
        QCOMPARE(ui::DeckDisplay::chosenScreen(options, &screen), other);

        TenLanes ten;
        {
            ui::DeckDisplay deck(ten.run.engine, core::DeckOptions{}, &screen);
            deck.setAttribute(Qt::WA_DeleteOnClose, false);
            deck.showOn(ui::DeckDisplay::chosenScreen(core::DeckOptions{}, &screen));
            QVERIFY(QTest::qWaitForWindowExposed(&deck));
            QCOMPARE(deck.screen(), other);
            QTRY_COMPARE(deck.geometry(), other->geometry());
            QCOMPARE(deck.layout().size(), other->size());
        }

        // Opened for the lane screen, it goes full screen on the other monitor, not beside it.
        QPointer<ui::DeckDisplay> opened = ui::DeckDisplay::openFor(&screen, ten.run.engine);
        QVERIFY(opened);
        QVERIFY(QTest::qWaitForWindowExposed(opened.data()));
        QVERIFY(opened->isFullScreen());
        QCOMPARE(opened->screen(), other);
        ui::DeckDisplay::closeFor(&screen);
        QVERIFY(!opened);
    }

    // With sound on, a click on a lane's number mutes its cue and a second one brings it back.
    void muteOnItsRow()
    {
        TenLanes ten;
        ten.run.engine.lane_state.work_lines = 4;
        core::DeckOptions options;
        options.sound = true;
        auto recorder = std::make_unique<Recorder>();
        ui::DeckDisplay deck(ten.run.engine, options, nullptr, std::move(recorder));
        deck.setFixedSize(1280, 720);
        deck.show();
        QVERIFY(QTest::qWaitForWindowExposed(&deck));
        const QPoint lane3 = deck.layout().row(3).lane.center();
        QTest::mouseClick(deck.windowHandle(), Qt::LeftButton, {}, lane3);
        QVERIFY(deck.cues().muted(3));
        QVERIFY(!deck.cues().muted(2));
        QTest::mouseClick(deck.windowHandle(), Qt::LeftButton, {}, lane3);
        QVERIFY(!deck.cues().muted(3));
    }

    // The beeps' player is a module of its own, loaded beside the program when beeps are first
    // wanted; both tones play through it.
    void beepsComeFromTheirModule()
    {
        ui::DeckBeeps beeps;
        QVERIFY(beeps.heard());
        beeps.play(deck::DeckSound::Beep::Short);
        beeps.play(deck::DeckSound::Beep::Long);
        ui::DeckBeeps again;
        QVERIFY(again.heard());
    }

    // The beeps are the program's own: a mono 16-bit PCM WAV file of the tone's length, faded in.
    void beepsAreWaveFiles()
    {
        const QByteArray wav = ui::DeckBeeps::tone(0.15, 880.0, 22050);
        const int samples = int(0.15 * 22050);
        QCOMPARE(wav.size(), 44 + 2 * samples);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 22), quint16(1));     // mono
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 24), quint32(22050)); // rate
        QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 34), quint16(16));    // bits
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(2 * samples));
        QCOMPARE(qFromLittleEndian<qint16>(wav.constData() + 44), qint16(0));
        qint16 loudest = 0;
        for (int i = 0; i < samples; ++i)
            loudest = std::max(loudest, qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * i));
        QVERIFY(loudest > 10000);
    }

    // The options are read from VORNELLA.INI and never reach the settings record.
    void options()
    {
        QTemporaryDir home;
        const QString dir = home.path() + QLatin1Char('/');
        QCOMPARE(core::DeckOptions::load(dir), core::DeckOptions{});
        core::DeckOptions o;
        o.monitor = QStringLiteral("HDMI-1");
        o.amberSeconds = 8;
        o.sound = true;
        QVERIFY(o.save(dir));
        QCOMPARE(core::DeckOptions::load(dir), o);
        {
            QFile ini(dir + QStringLiteral("VORNELLA.INI"));
            QVERIFY(ini.open(QIODevice::ReadOnly));
            const QByteArray text = ini.readAll();
            QVERIFY(text.contains("[Deck]"));
            QVERIFY(text.contains("AmberSeconds=8"));
        }
        QSettings(dir + QStringLiteral("VORNELLA.INI"), QSettings::IniFormat)
            .setValue(QStringLiteral("Deck/AmberSeconds"), 99);
        QCOMPARE(core::DeckOptions::load(dir).amberSeconds, 10);
    }
};

QTEST_MAIN(TestDeckDisplay)
#include "tst_deckdisplay.moc"
