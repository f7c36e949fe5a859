// The training log as the runs write it: the worked example on lanes stopped half way, held,
// paused and moved to another set records what each lane completed (read back by python3-dbfread),
// EZ lanes record their set or typed interval, recording off writes nothing, and the log's own
// reading and clearing.
#include "core/TrainingLogOptions.h"
#include "LogReader.h"
#include "run/EzWorkout.h"
#include "run/ScoreboardRun.h"
#include "run/TrainingLog.h"
#include "RunFixture.h"
#include "VirtualBoardFixture.h"

#include <QDir>
#include <QJsonObject>
#include <QtTest>

using namespace vornella;

// Runs lanes on a clock moved by hand, lets the run write SWIMLOG.DBF and checks its records with
// a reader outside the store. Both Run and the EZ test step the clock by 90 ms and call UP_CLK
// until the counted seconds reach a target, so the seconds expected of a lane follow from its
// rows. Lane files, SET rows and options are written before open(), and the log is read after
// close(). The last two tests drive TrainingLog with hand-made pieces: a negative session number
// stands for a new session, and append() fills a map from it to the number given in the file.
class TestTrainingLog : public QObject
{
    Q_OBJECT

private slots:
    void runLogsWhatEachLaneCompleted();
    void ezLanesLogTheirSetOrTypedInterval();
    void recordingOffWritesNothing();
    void readingAndClearingPeriods();
    void anotherProgramsAppendIsKept();
};

namespace {

// What one record says was swum: lane, set, stroke, repetitions, distance, seconds.
using Swum = std::tuple<int, QString, QString, int, int, int>;

QList<Swum> swum(const QJsonArray& rows)
{
    QList<Swum> out;
    for (const QJsonValue& v : rows) {
        const QJsonObject r = v.toObject();
        out.append({r["LANE"].toInt(), r["SET"].toString(), r["STROKE"].toString(), r["REPS"].toInt(),
                    r["DISTANCE"].toInt(), r["SECONDS"].toInt()});
    }
    // Lanes finish their rows at different times, so their records interleave in the file. The
    // sort has to be stable: it groups by lane alone and must leave each lane's records in the
    // order they were written.
    std::stable_sort(out.begin(), out.end(),
                     [](const Swum& a, const Swum& b) { return std::get<0>(a) < std::get<0>(b); });
    return out;
}

// The first record of the lane swimming the stroke.
QJsonObject find(const QJsonArray& rows, int lane, const char* stroke)
{
    for (const QJsonValue& v : rows)
        if (v.toObject()["LANE"].toInt() == lane &&
            v.toObject()["STROKE"].toString() == QLatin1String(stroke))
            return v.toObject();
    // With no match the empty object reads as 0 and empty text, so a caller's comparison fails
    // instead of the lookup.
    return {};
}

// The run takes references to the fixture and the clock, so it is declared after them: it is built
// last and destroyed first.
struct Run
{
    explicit Run(core::SysSettings settings = boardSettings(QStringLiteral("ZOR"), 4))
        : f(std::move(settings)), run(*f.session, f.s, f.board, f.dialogs, clock)
    {}
    // Counts in the engine's own seconds, not in clock time: the target is relative to the present
    // count, and the 90 ms steps stop at the first UP_CLK that reaches it. The loop ends only when
    // the count moves, so the tests open the run first.
    void seconds(long long k)
    {
        const long long target = run.engine().countedSeconds() + k;
        while (run.engine().countedSeconds() < target) {
            clock.advance(0.09);
            run.engine().UP_CLK();
        }
    }
    // Writes the rows as the lane's table WORK1, WORK2 and so on. It is called before open() so
    // that the run finds them there.
    void lane(int n, const QList<LaneRowFixture>& rows, const QString& workout = QStringLiteral("EXAMPLE"))
    {
        writeLaneFile(f.session->tablePath(QStringLiteral("WORK%1").arg(n)), rows, workout);
    }
    QString logPath() const { return QDir(f.installation.dataDir()).filePath(QStringLiteral("SWIMLOG.DBF")); }

    VirtualBoardFixture f;
    run::ManualRunClock clock;
    run::ScoreboardRun run;
};

} // namespace

// The steps add up to 100 + 20 + 30 + 45 + 405 = 600 counted seconds before lane 1 is stopped.
// Each lane leaves its rows in a different way, and time spent held or paused must appear in no
// record.
void TestTrainingLog::runLogsWhatEachLaneCompleted()
{
    Run r;
    r.lane(1, workedExampleRows());
    r.lane(2, workedExampleRows());
    r.lane(3,
           {{QStringLiteral("SPRINT"), 1, 2, 50, QStringLiteral("FLY"), 60, QStringLiteral("D"), 1, 1},
            {QStringLiteral("SPRINT"), 1, 0, 0, QStringLiteral("PAUSE"), 0, QStringLiteral("D"), 2, 1},
            {QStringLiteral("SPRINT"), 1, 1, 100, QStringLiteral("KICK"), 120, QStringLiteral("D"), 3, 1}},
           QStringLiteral("SPRINTS"));
    QCOMPARE(r.run.open(), run::ScoreboardRun::Opened::Running);
    QVERIFY(r.run.recorder() != nullptr);
    run::LaneRunEngine& e = r.run.engine();
    for (int n = 1; n <= 3; ++n)
        e.laneButton(n);

    r.seconds(100); // lane 2: one repetition and 10 seconds of the next, then held for 50 seconds
    e.setHold(2, true);
    // Two FLY repetitions of 60 seconds end at 120, which is 100 + 20, so lane 3 has just reached
    // its PAUSE row here.
    r.seconds(20); // lane 3: both FLY repetitions, then its PAUSE row waits for 30 seconds
    QCOMPARE(e.lane_state.LN_STATUS[3], run::LaneStatus::PAUSE);
    r.seconds(30);
    e.setHold(2, false);
    // Lane 2 gets its button press after the hold is released; the 45 seconds of its second FREE
    // record are counted from here.
    e.laneButton(2);
    e.laneButton(3);
    r.seconds(45); // lane 2: 45 seconds into the FREE row again, then moved to MAIN
    const auto sets = e.laneFile(2).sets();
    QCOMPARE(sets.size(), 2);
    // Moving the lane to another set closes the unfinished FREE row as a record of its own, with 0
    // repetitions and 45 seconds.
    e.pickSet(2, sets.at(1).firstRecno);
    e.laneButton(2);
    r.seconds(405); // lane 1 stopped half way: two repetitions and 30 seconds into its second pass
    QCOMPARE(e.lane_state.LN_STATUS[2], run::LaneStatus::DONE);
    QCOMPARE(e.lane_state.LN_STATUS[3], run::LaneStatus::DONE);
    // The first pass of WARM takes 4 x 90 + 30 = 390 seconds, which leaves 600 - 390 = 210 for the
    // second: two repetitions of 90 and 30 seconds more. Pressing the button of a running lane
    // stops it.
    e.laneButton(1);
    QCOMPARE(e.lane_state.LN_STATUS[1], run::LaneStatus::STOP);
    r.seconds(10);
    r.run.close(true);

    const QJsonArray rows = readLogIndependently(r.logPath());
    // Distance counts whole repetitions, while seconds include the unfinished one: lane 2 swam 90
    // + 10 seconds before the hold and is credited with 100 in distance. Neither its 50 seconds on
    // hold nor the PAUSE row of lane 3 has a record.
    const QList<Swum> expected{{1, "WARM", "FREE", 4, 400, 360},  {1, "WARM", "REST", 1, 0, 30},
                               {1, "WARM", "FREE", 2, 200, 210},  {2, "WARM", "FREE", 1, 100, 100},
                               {2, "WARM", "FREE", 0, 0, 45},     {2, "MAIN", "BACK", 2, 400, 360},
                               {3, "SPRINT", "FLY", 2, 100, 120}, {3, "SPRINT", "KICK", 1, 100, 120}};
    QCOMPARE(swum(rows), expected);

    // One session a lane, numbered by the log; the workout, the row as planned and the source.
    QHash<int, int> sessionOf;
    for (const QJsonValue& v : rows) {
        const QJsonObject row = v.toObject();
        const int lane = row["LANE"].toInt();
        QVERIFY(row["SESSION"].toInt() > 0);
        // The first record of a lane sets its session number and the later ones must agree with
        // it, even after a hold, a pause or a change of set.
        if (sessionOf.contains(lane))
            QCOMPARE(row["SESSION"].toInt(), sessionOf.value(lane));
        sessionOf.insert(lane, row["SESSION"].toInt());
        QCOMPARE(row["SOURCE"].toString(), QStringLiteral("RUN"));
        QCOMPARE(row["WORKOUT"].toString(),
                 lane == 3 ? QStringLiteral("SPRINTS") : QStringLiteral("EXAMPLE"));
        QCOMPARE(row["DATE"].toString(), QDate::currentDate().toString(Qt::ISODate));
        QVERIFY(!row["STARTED"].toString().isEmpty() && !row["ENDED"].toString().isEmpty());
    }
    // Three distinct values prove that no two lanes share a session.
    QCOMPARE(QSet<int>(sessionOf.begin(), sessionOf.end()).size(), 3);
    const QJsonObject back = find(rows, 1, "FREE");
    QCOMPARE(back["INT_REP"].toInt(), 4);
    QCOMPARE(back["DIST"].toInt(), 100);
    QCOMPARE(back["TIME"].toInt(), 90);
    QCOMPARE(back["COUNT"].toString(), QStringLiteral("D"));

    // The log reads back the same as the independent reader.
    run::TrainingLog log(*r.f.session);
    const QList<run::LogPiece> pieces = log.read();
    QCOMPARE(pieces.size(), rows.size());
    long long distance = 0, seconds = 0;
    for (const run::LogPiece& p : pieces) {
        distance += p.distance;
        seconds += p.seconds;
    }
    // 400 + 200 + 100 + 400 + 100 + 100; the REST record and the broken-off FREE record add
    // nothing.
    QCOMPARE(distance, 1300LL);
    // 360 + 30 + 210 for lane 1, 100 + 45 + 360 for lane 2 and 120 + 120 for lane 3.
    QCOMPARE(seconds, 1345LL);
}

void TestTrainingLog::ezLanesLogTheirSetOrTypedInterval()
{
    VirtualBoardFixture f(boardSettings(QStringLiteral("ZOR"), 4));
    // SET is emptied first, so that the category and set chosen below consist of these two rows
    // alone.
    f.session->GF(QStringLiteral("0"), QStringLiteral("SET"), true).zap();
    store::Table& set = f.session->GF(QStringLiteral("0"), QStringLiteral("SET"), true);
    for (const auto& r :
         QList<QPair<int, QString>>{{4, QStringLiteral("FREE")}, {2, QStringLiteral("free kick")}})
        set.appendRecord({{QStringLiteral("CATEGORY"), QStringLiteral("DISTANCE")},
                          {QStringLiteral("NAME"), QStringLiteral("LONG")},
                          {QStringLiteral("SET_REP"), 1.0},
                          {QStringLiteral("INT_REP"), double(r.first)},
                          {QStringLiteral("DIST"), 200.0},
                          {QStringLiteral("STROKE"), r.second},
                          {QStringLiteral("TIME"), 10.0},
                          {QStringLiteral("COUNT"), QStringLiteral("D")}});
    run::ManualRunClock clock;
    run::EzWorkout ez(*f.session, f.s, f.board, f.dialogs, clock);
    QCOMPARE(ez.open(), run::EzWorkout::Opened::Running);
    auto seconds = [&](int k) {
        const long long target = ez.engine().countedSeconds() + k;
        while (ez.engine().countedSeconds() < target) {
            clock.advance(0.09);
            ez.engine().UP_CLK();
        }
    };
    ez.chooseCategory(1, QStringLiteral("DISTANCE"));
    QVERIFY(ez.chooseSet(1, QStringLiteral("LONG")));
    // Three repetitions of 5 seconds each: lane 2 is done after 15 seconds with a distance of 150.
    QVERIFY(ez.loadInterval(2, *run::EzWorkout::readInterval(u"3 x 50 BACK @ :05")));
    ez.engine().laneButton(1);
    ez.engine().laneButton(2);
    seconds(45); // lane 1: four FREE and 0.5 of a kick; lane 2: done after 15 seconds
    QCOMPARE(ez.engine().lane_state.LN_STATUS[2], run::LaneStatus::DONE);
    // The answer has to be queued before the clear, so that it is waiting when the question comes.
    f.dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
    QVERIFY(ez.clearLane(1)); // cleared while it runs: what it completed stays recorded
    // The clock runs on after the clear, yet the kick is expected with 5 seconds and not 8:
    // clearing the lane ended its record.
    seconds(3);
    ez.close();

    const QJsonArray rows = readLogIndependently(QDir(f.installation.dataDir()).filePath("SWIMLOG.DBF"));
    // Lane 1 swims 4 x 200 in 40 of its 45 seconds, and the last 5 go to a kick without a whole
    // repetition. The typed interval belongs to no set, so its SET is empty.
    QCOMPARE(swum(rows), (QList<Swum>{{1, "LONG", "FREE", 4, 800, 40},
                                      {1, "LONG", "free kick", 0, 0, 5},
                                      {2, "", "BACK", 3, 150, 15}}));
    for (const QJsonValue& v : rows) {
        const QJsonObject r = v.toObject();
        QCOMPARE(r["SOURCE"].toString(), QStringLiteral("EZ"));
        QCOMPARE(r["WORKOUT"].toString(), QString());
        QCOMPARE(r["CATEGORY"].toString(), r["LANE"].toInt() == 1 ? QStringLiteral("DISTANCE") : QString());
    }
    const QJsonObject typed = find(rows, 2, "BACK");
    QCOMPARE(typed["INT_REP"].toInt(), 3);
    QCOMPARE(typed["TIME"].toInt(), 5);
    QCOMPARE(typed["COUNT"].toString(), QStringLiteral("U"));
}

void TestTrainingLog::recordingOffWritesNothing()
{
    Run r;
    core::TrainingLogOptions options;
    options.record = false;
    // The run object already exists when the options are saved, and open() must still heed them.
    QVERIFY(options.save(r.f.installation.mainDir()));
    QCOMPARE(core::TrainingLogOptions::load(r.f.installation.mainDir()), options);
    r.lane(1, workedExampleRows());
    QCOMPARE(r.run.open(), run::ScoreboardRun::Opened::Running);
    QVERIFY(r.run.recorder() == nullptr);
    r.run.engine().laneButton(1);
    // Long enough for two whole repetitions of 90 seconds, so there would be something to record.
    r.seconds(200);
    r.run.close(true);
    QVERIFY(!QFile::exists(r.logPath()));
}

void TestTrainingLog::readingAndClearingPeriods()
{
    VirtualBoardFixture f(boardSettings(QStringLiteral("ZOR"), 4));
    run::TrainingLog log(*f.session);
    // A log that has no records yet reads as an empty list, not as an error.
    QVERIFY(log.read().isEmpty());
    QList<run::LogPiece> pieces;
    for (int day = 0; day < 10; ++day)
        for (int lane = 1; lane <= 2; ++lane) {
            run::LogPiece p;
            // Runs from -1 (day 0, lane 1) to -20 (day 9, lane 2), so each of the 20 pieces asks
            // for a new session.
            p.session = -(day * 2 + lane); // a session of its own each
            p.source = QStringLiteral("RUN");
            p.date = QDate(2025, 3, 1).addDays(day);
            p.started = QTime(6, 0);
            p.ended = QTime(6, 30);
            p.lane = lane;
            p.set = QStringLiteral("MAIN");
            p.stroke = QStringLiteral("FREE");
            p.reps = 10;
            p.dist = 100;
            p.distance = 1000;
            p.seconds = 1800;
            pieces.append(p);
        }
    QHash<long long, long long> numbers;
    log.append(pieces, numbers);
    QCOMPARE(numbers.size(), 20);
    // Numbers are given in the order of the pieces, starting from 1 in an empty log.
    QCOMPARE(numbers.value(-1), 1LL);
    QCOMPARE(numbers.value(-20), 20LL);

    QCOMPARE(log.read().size(), 20);
    // Both ends of the period count: two days with two lanes each make 4 pieces, and the lane
    // filter below halves them.
    QCOMPARE(log.read(QDate(2025, 3, 3), QDate(2025, 3, 4)).size(), 4);
    QCOMPARE(log.read(QDate(2025, 3, 3), QDate(2025, 3, 4), 2).size(), 2);
    // A null date leaves that end of the period open: March 1 and 2 here, and the last day, March
    // 10, in the next line.
    QCOMPARE(log.read({}, QDate(2025, 3, 2)).size(), 4);
    QCOMPARE(log.read(QDate(2025, 3, 10), {}).size(), 2);
    // A piece survives the round trip whole; just its provisional session is replaced by the
    // number given.
    QCOMPARE(log.read().first(), [&] {
        run::LogPiece p = pieces.first();
        p.session = 1;
        return p;
    }());

    // Five days of two lanes, each piece with its own session. Counting removes nothing, since the
    // clear after it still finds the same 10.
    const run::TrainingLog::Cleared counted = log.count({}, QDate(2025, 3, 5));
    QCOMPARE(counted.pieces, 10);
    QCOMPARE(counted.sessions, 10);
    const run::TrainingLog::Cleared cleared = log.clear({}, QDate(2025, 3, 5));
    QCOMPARE(cleared.pieces, 10);
    QCOMPARE(log.read().size(), 10);
    QCOMPARE(log.read().first().date, QDate(2025, 3, 6));
    // Packed: the file holds only what is left.
    auto t =
        store::Table::open(f.session->tablePath(QStringLiteral("SWIMLOG")), store::Table::Access::ReadOnly);
    QCOMPARE(t->recordCount(), 10);

    // New sessions go on from the largest number left.
    QHash<long long, long long> more;
    // Sessions 11 to 20 are left, so the next is 21. The map is a new one because the old one
    // still ties -1 to the number 1.
    log.append({pieces.first()}, more);
    QCOMPARE(more.value(pieces.first().session), 21LL);
}

void TestTrainingLog::anotherProgramsAppendIsKept()
{
    // Two sessions of one installation (two programs) append in turn: neither loses the other's
    // records and their session numbers stay apart.
    VirtualBoardFixture f(boardSettings(QStringLiteral("ZOR"), 4));
    // Opened on the same two folders, so both logs work on one SWIMLOG.DBF.
    store::Session other(f.installation.mainDir(), f.installation.dataDir());
    run::TrainingLog mine(*f.session);
    run::TrainingLog theirs(other);
    run::LogPiece p;
    p.session = -1;
    p.source = QStringLiteral("RUN");
    p.date = QDate(2025, 5, 1);
    p.lane = 1;
    p.reps = 1;
    QHash<long long, long long> a, b;
    mine.append({p}, a);
    theirs.append({p}, b); // read the file only now
    mine.append({p}, a);   // overtaken: made again from the file
    p.session = -2;
    theirs.append({p}, b);
    QCOMPARE(a.value(-1), 1LL);
    QCOMPARE(b.value(-1), 2LL);
    QCOMPARE(b.value(-2), 3LL);
    const QJsonArray rows = readLogIndependently(f.session->tablePath(QStringLiteral("SWIMLOG")));
    QCOMPARE(rows.size(), 4);
    QList<int> sessions;
    for (const QJsonValue& v : rows)
        sessions << v.toObject()["SESSION"].toInt();
    // The third record carries 1 again because map a already holds a number for -1: appending with
    // the same map continues a session. The second program starts at 2, past the number it found
    // in the file, and its new session -2 gets 3.
    QCOMPARE(sessions, (QList<int>{1, 2, 1, 3}));
}

QTEST_GUILESS_MAIN(TestTrainingLog)
#include "tst_traininglog.moc"
