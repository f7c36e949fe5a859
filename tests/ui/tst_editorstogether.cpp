/*
 * Drives a workout editor and a set editor open side by side on one session and one set of shared
 * editing values, then checks the table files on disk. The sample's SET and WORKOUT files are read
 * into maps before the windows open, a data row's steps click through both editors, and that row's
 * expected changes are laid over the maps. The files are then read again and must equal the
 * result, so a stray change to some other set or workout fails the case as surely as a missing
 * one.
 */
#include "core/Installation.h"
#include "core/ScriptedDialogs.h"
#include "library/EditingValues.h"
#include "LibraryScreenFixture.h"
#include "store/Session.h"
#include "store/Table.h"
#include "ui/library/SetMain.h"
#include "ui/library/WorkMain.h"

#include <functional>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

using namespace vornella;
using Answer = core::Dialogs::Answer;

namespace {

// The live records of a table file, read straight from the file: each a list of trimmed field texts.
QList<QStringList> readDbf(const QString& path)
{
    QFile file(path);
    // A file that can't be opened gives an empty list, not an error. The test checks that its
    // starting maps aren't empty, because two failed reads would otherwise compare as equal.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = file.readAll();
    // Numbers in the header are little-endian. The bytes go through quint8 first, since a plain
    // char of 0x80 or above may be negative and would spoil the sum. Bytes 0x41 0x01 give 65 + 256
    // = 321, the header length of a table with nine fields: 32 + 9 * 32 + 1.
    auto u16 = [&](int at) {
        return int(quint8(b[at])) | int(quint8(b[at + 1])) << 8;
    };
    // The header gives the record count in bytes 4 to 7, lowest byte first. It includes records
    // marked as deleted, so it may be higher than the number of lists returned.
    const qint64 count = qint64(quint8(b[4])) | qint64(quint8(b[5])) << 8 | qint64(quint8(b[6])) << 16 |
                         qint64(quint8(b[7])) << 24;
    const int headerLength = u16(8);
    const int recordLength = u16(10);
    QList<int> widths;
    // Field descriptors are 32 bytes long and start after the 32-byte file header; a carriage
    // return ends them. The width is in byte 16 of a descriptor. Names and types are ignored, so
    // callers address fields by their position in the table.
    for (int at = 32; at < headerLength && b[at] != '\r'; at += 32)
        widths << int(quint8(b[at + 16]));
    QList<QStringList> out;
    for (qint64 r = 0; r < count; ++r) {
        const qint64 start = headerLength + r * recordLength;
        // A record that runs past the end of the file is skipped, and so is one whose first byte
        // is '*', the mark of a deleted record. Without the second test a set that was renamed or
        // deleted would still seem to be there.
        if (start + recordLength > b.size() || b[start] == '*')
            continue;
        QStringList fields;
        // The first byte of a record is the deletion mark, so field data begins one byte later.
        // Fields follow one another with no separator, and their widths alone tell where the next
        // one starts.
        qint64 at = start + 1;
        for (int w : widths) {
            fields << QString::fromLatin1(b.mid(at, w)).trimmed();
            at += w;
        }
        out << fields;
    }
    return out;
}

// SET as the coach knows it: each set (category|name) with its rows in order, a row being
// set_rep|int_rep|dist|stroke|disp_time|time|count|set_dist|set_length|d_setlen.
using Library = QMap<QString, QStringList>;

// Records are grouped by their first two fields and keep file order within a group, so a change in
// row order shows as a difference. Where one set's records stand relative to another's doesn't
// matter, because the map sorts by key. The directory must end in a separator, as the file name is
// simply appended.
Library setsIn(const QString& dataDir)
{
    Library out;
    for (const QStringList& f : readDbf(dataDir + "SET.DBF"))
        out[f[0] + "|" + f[1]] << f.mid(2).join("|");
    return out;
}

// WORKOUT the same way: each workout with its rows set|set_dist|set_length|work_dist|work_lngth.
Library workoutsIn(const QString& dataDir)
{
    // Records with an empty set field are left out, so a workout that has only such records
    // doesn't appear in the map.
    Library out;
    for (const QStringList& f : readDbf(dataDir + "WORKOUT.DBF"))
        if (!f[1].isEmpty())
            out[f[0]] << f.mid(1).join("|");
    return out;
}

// Both as one list of lines, so that a difference shows in the test's output.
QStringList lines(const Library& library)
{
    // A key with an empty list yields no line. An expected removal must therefore be seen as the
    // absence of rows, not as an empty entry.
    QStringList out;
    for (auto it = library.cbegin(); it != library.cend(); ++it)
        for (const QString& row : it.value())
            out << it.key() + ": " + row;
    return out;
}

} // namespace

// Steps takes a reference to the test class, so the class has to be declared first. The metatype
// lets a data row carry a function as one of its columns.
class TestEditorsTogether;
using Steps = std::function<void(TestEditorsTogether&)>;
Q_DECLARE_METATYPE(Steps)

class TestEditorsTogether : public QObject, private LibraryScreenFixture<ui::WorkMain>
{
    Q_OBJECT

    QPointer<ui::SetMain> m_setEditor;

    // Opens the workout editor on the sample. The callback is set before start(), so that the
    // panel's buttons can ask for a set editor; it hands back the one already open or makes one.
    // Its return type is spelled out because m_setEditor is a QPointer and the callback must give
    // a plain pointer.
    void openWorkoutEditor()
    {
        m_screen = new ui::WorkMain(*m_session, m_values, m_dialogs, m_installation->mainDir());
        m_screen->openSetEditor = [this]() -> ui::SetMain* {
            openSetEditor();
            return m_setEditor;
        };
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen));
        m_screen->start();
    }

    // The set editor as the Library menu opens it beside an open workout editor.
    void openSetEditor()
    {
        // The QPointer turns null when the editor is destroyed, so an open editor is kept and a
        // destroyed one is replaced.
        if (m_setEditor)
            return;
        // Both editors get the same session, editing values and dialogs. That sharing is what the
        // cases probe: a choice made in one window can change the values the other one works from.
        // The workout editor must exist already, since the new editor is attached to it.
        m_setEditor = new ui::SetMain(*m_session, m_values, m_dialogs, m_installation->mainDir());
        m_setEditor->show();
        m_setEditor->start();
        m_screen->attachSetEditor(m_setEditor);
    }

    // Both windows have controls of the same name, such as cmbCATEGORY, so a lookup has to say
    // which window it means.
    template <typename T> T* inSets(const char* name) { return control<T>(name, m_setEditor); }
    template <typename T> T* inWorkouts(const char* name) { return control<T>(name, m_screen); }

    // The workout editor's lists are chosen by a click.
    void clickChoice(QComboBox* c, const QString& text)
    {
        // A missing entry fails the test but returns only from this helper; the steps that called
        // it carry on. The test function therefore asks for failures once the steps are done.
        const int at = c->findText(text);
        QVERIFY2(at >= 0, qPrintable(text));
        c->setCurrentIndex(at);
        // setCurrentIndex() doesn't emit activated(), which Qt keeps for a user's choice, so the
        // signal is sent by hand.
        emit c->activated(at);
    }
    // The set editor's lists are chosen by Enter, which acts as a click.
    void enterChoice(QComboBox* c, const QString& text)
    {
        const int at = c->findText(text);
        QVERIFY2(at >= 0, qPrintable(text));
        c->setCurrentIndex(at);
        QTest::keyClick(c, Qt::Key_Return);
    }

    // Picks the workout before pressing Edit, and leaves the editor with its set-choosing panel
    // open, ready for panel().
    void editWorkout(const QString& name)
    {
        clickChoice(inWorkouts<QComboBox>("cmbWORKOUT"), name);
        inWorkouts<QPushButton>("btnEDITWORK")->click();
        inWorkouts<QPushButton>("btnADDSET")->click(); // the set-choosing panel
    }
    void panel(const QString& category, const QString& set)
    {
        // The category goes first: the set is then looked up in whatever the set list holds after
        // that choice.
        clickChoice(inWorkouts<QComboBox>("cmbCATEGORY"), category);
        clickChoice(inWorkouts<QComboBox>("cmbSET"), set);
    }
    void browseSets(const QString& category, const QString& set)
    {
        enterChoice(inSets<QComboBox>("cmbCATEGORY"), category);
        enterChoice(inSets<QComboBox>("cmbSETNAME"), set);
    }
    // Types a name into the set editor. The cases call it once a set is being edited or, for a new
    // set, once its category has been chosen.
    void rename(const QString& name) { type(control<QLineEdit>("txtSETNAME", m_setEditor), name); }

    QStringList listed()
    {
        // Reads the list as shown on screen, in order, which may differ from the file until the
        // workout is saved.
        auto* list = inWorkouts<QTreeWidget>("lstWORKOUT");
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0);
        return out;
    }

    // An older library: a second set named EASY 200, in another category, after the first.
    void shareTheName()
    {
        // Must run before the starting maps are read, so that the extra set counts as part of the
        // library and not as a change.
        store::Table& set = m_session->GF("0", "SET", true);
        // The filter and index order are dropped first, so that the append works on the plain
        // table.
        set.clearFilter();
        set.setOrder(QString());
        m_session->inOneUnit([&] {
            // One row of 1 x 1 x 400, so the set's distance is 400 and its length 420 seconds, or
            // 7:00. The differing figures tell it apart from the COOL DOWN set of the same name,
            // which has 200 and 240.
            set.appendRecord({{"CATEGORY", "WARM UP"},
                              {"NAME", "EASY 200"},
                              {"SET_REP", 1},
                              {"INT_REP", 1},
                              {"DIST", 400},
                              {"STROKE", "FREE"},
                              {"DISP_TIME", "7:00"},
                              {"TIME", 420},
                              {"COUNT", "U"},
                              {"SET_DIST", 400},
                              {"SET_LENGTH", 420},
                              {"D_SETLEN", "7:00"}});
        });
    }

private slots:
    void init() { openSample(); }

    void cleanup()
    {
        // Runs after each data row, failed ones included, so either pointer may be null, which
        // delete accepts. Both windows hold a reference to the session and must go before the
        // sample is closed.
        delete m_setEditor;
        delete m_screen;
        closeSample();
    }

    // Each case drives both editors as a coach would and then says which sets and workouts the
    // files must hold afterwards; every other set and workout stays exactly as it was.
    void theFilesHoldWhatTheScreensShowed_data()
    {
        // The values streamed into a row must follow the order of these columns and match their
        // types exactly; QFETCH later asks for them by the same names and types.
        QTest::addColumn<bool>("olderLibrary"); // a set name shared by two categories beforehand
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<Library>("setsAfter");     // changed sets; an empty list: the set is gone
        QTest::addColumn<Library>("workoutsAfter"); // changed workouts
        QTest::addColumn<QString>("message");       // the last message shown, if one is expected

        // The last three fields are totals for the whole set, repeated in its rows: 100 + 200 +
        // 300 + 200 + 100 = 900, and 90 + 180 + 270 + 180 + 90 = 810 seconds, or 13:30.
        const QStringList pyramidRows{
            "1|1|100|FREE|1:30|90|D|900|810|13:30", "1|1|200|FREE|3:00|180|D|900|810|13:30",
            "1|1|300|FREE|4:30|270|D|900|810|13:30", "1|1|200|FREE|3:00|180|D|900|810|13:30",
            "1|1|100|FREE|1:30|90|D|900|810|13:30"};
        const QStringList easy200{"1|1|200|BACK|4:00|240|U|200|240|4:00"};
        // Only the third row's name differs after the rename. The set's figures stay as they were,
        // so the workout totals remain 2100 and 2340.
        const Library wednesdayRenamed{{"WEDNESDAY PYRAMID",
                                        {"SWIM KICK PULL|600|750|2100|2340", "KICK 4X100|400|540|2100|2340",
                                         "PYRAMID 2|900|810|2100|2340", "EASY 200|200|240|2100|2340"}}};

        // The typed 130 is to be stored as 1:30 and 90 seconds. Choosing another set in the panel
        // between Enter and Done must not move the new rows to MAIN or to that set's name.
        QTest::newRow("a set added from the panel is stored under its own name")
            << false << Steps([](TestEditorsTogether& t) {
                   t.editWorkout("MONDAY AEROBIC");
                   t.inWorkouts<QPushButton>("cmdADDSET")->click();
                   t.enterChoice(t.inSets<QComboBox>("cmbCATEGORY"), "KICK");
                   t.rename("NEW KICK");
                   t.inSets<QSpinBox>("sprINT_REP")->setValue(1);
                   t.inSets<QSpinBox>("sprDIST")->setValue(100);
                   t.inSets<QLineEdit>("txtSTROKE")->setText("KICK");
                   t.type(t.inSets<QLineEdit>("txtTIME"), "130");
                   t.inSets<QPushButton>("btnENTER")->click();
                   t.panel("MAIN", "10X100 ON 1:30"); // the shared values now name another set
                   t.inSets<QPushButton>("btnSETDONE")->click();
               })
            << Library{{"KICK|NEW KICK", {"1|1|100|KICK|1:30|90|U|100|90|1:30"}}} << Library{} << QString();

        // While PYRAMID is being edited the panel moves on to 10X100 ON 1:30. That set isn't
        // listed among the changes, so losing it would fail the comparison. The workout on screen
        // is Monday's, yet Wednesday's stored row must take the new name.
        QTest::newRow("a rename from the panel deletes only the edited set")
            << false << Steps([](TestEditorsTogether& t) {
                   t.editWorkout("MONDAY AEROBIC");
                   t.panel("MAIN", "PYRAMID");
                   t.inWorkouts<QPushButton>("cmdEDITSET")->click();
                   t.panel("MAIN", "10X100 ON 1:30");
                   t.rename("PYRAMID 2");
                   t.inSets<QPushButton>("btnDONEEDIT")->click();
               })
            << Library{{"MAIN|PYRAMID", {}}, {"MAIN|PYRAMID 2", pyramidRows}} << wednesdayRenamed
            << QString();

        // The name check must leave out the set being edited, even when the panel has since moved
        // to another. Finishing must also end the edit state and enable the close box again.
        QTest::newRow("an unchanged edit from the panel is no conflict with its own name")
            << false << Steps([](TestEditorsTogether& t) {
                   t.editWorkout("MONDAY AEROBIC");
                   t.panel("MAIN", "PYRAMID");
                   t.inWorkouts<QPushButton>("cmdEDITSET")->click();
                   t.panel("MAIN", "10X100 ON 1:30");
                   t.inSets<QPushButton>("btnDONEEDIT")->click();
                   QVERIFY(t.m_setEditor->closeBoxEnabled());
                   QVERIFY(!t.m_values.EDIT_SET);
               })
            << Library{} << Library{} << QString();

        // Two routes into the same edit must end in the same files. The flag is captured by value
        // because the steps run long after this loop has ended.
        for (const bool fromMenu : {false, true}) {
            QTest::newRow(fromMenu ? "a rename in the set editor opened from the menu reaches the workout"
                                   : "a rename from the panel reaches the workout, not the set browsed to")
                << false << Steps([fromMenu](TestEditorsTogether& t) {
                       t.editWorkout("WEDNESDAY PYRAMID");
                       if (fromMenu) {
                           t.openSetEditor();
                           t.browseSets("MAIN", "PYRAMID");
                           t.inSets<QPushButton>("btnEDITSET")->click();
                       } else {
                           t.panel("MAIN", "PYRAMID");
                           t.inWorkouts<QPushButton>("cmdEDITSET")->click();
                       }
                       t.rename("PYRAMID 2");
                       t.inSets<QPushButton>("btnDONEEDIT")->click();
                       // Browsing to another set before leaving checks that the workout takes the
                       // renamed set and not the one last shown.
                       t.browseSets("KICK", "KICK 4X100");
                       t.inSets<QPushButton>("btnEXIT")->click();
                       // The list on screen is checked before OK, and the file comparison
                       // afterwards covers what OK stores.
                       QCOMPARE(t.listed(),
                                QStringList({"SWIM KICK PULL", "KICK 4X100", "PYRAMID 2", "EASY 200"}));
                       t.inWorkouts<QPushButton>("btnOK")->click();
                   })
                << Library{{"MAIN|PYRAMID", {}}, {"MAIN|PYRAMID 2", pyramidRows}} << wednesdayRenamed
                << QString();
        }

        // The set editor is browsed last, but Select belongs to the panel, so SPRINT 8X25 must be
        // added and not PYRAMID. The totals in all five rows rise with it: 2000 + 400 = 2400 and
        // 2070 + 760 = 2830.
        QTest::newRow("Select puts in the set the panel shows")
            << false << Steps([](TestEditorsTogether& t) {
                   t.editWorkout("MONDAY AEROBIC");
                   t.panel("SPRINT", "SPRINT 8X25");
                   t.openSetEditor();
                   t.browseSets("MAIN", "PYRAMID");
                   t.inWorkouts<QPushButton>("btnSELECT")->click();
                   t.inWorkouts<QPushButton>("btnOK")->click();
               })
            << Library{}
            << Library{{"MONDAY AEROBIC",
                        {"EASY 400|400|420|2400|2830", "CATCH UP 8X50|400|510|2400|2830",
                         "10X100 ON 1:30|1000|900|2400|2830", "EASY 200|200|240|2400|2830",
                         "SPRINT 8X25|400|760|2400|2830"}}}
            << QString();

        // The reverse of the Select case: the panel is used last, yet the copy must have the rows
        // of EASY 200.
        QTest::newRow("Copy copies the set the set editor shows")
            << false << Steps([](TestEditorsTogether& t) {
                   t.editWorkout("MONDAY AEROBIC");
                   t.openSetEditor();
                   t.browseSets("COOL DOWN", "EASY 200");
                   t.panel("MAIN", "PYRAMID");
                   t.inSets<QPushButton>("btnCOPYSET")->click();
                   t.type(t.inSets<QLineEdit>("txtCOPYTO"), "EASY 200 B");
               })
            << Library{{"COOL DOWN|EASY 200 B", easy200}} << Library{} << QString();

        // The set editor shows SPARE B while the panel names SPARE A. Only SPARE B may go, so
        // SPARE A is the one lasting change, and the question must name the set that is really
        // deleted.
        QTest::newRow("Delete deletes the set the set editor shows")
            << false << Steps([](TestEditorsTogether& t) {
                   t.editWorkout("MONDAY AEROBIC");
                   t.openSetEditor();
                   t.browseSets("COOL DOWN", "EASY 200");
                   t.inSets<QPushButton>("btnCOPYSET")->click();
                   t.type(t.inSets<QLineEdit>("txtCOPYTO"), "SPARE A");
                   t.browseSets("COOL DOWN", "EASY 200");
                   t.inSets<QPushButton>("btnCOPYSET")->click();
                   t.type(t.inSets<QLineEdit>("txtCOPYTO"), "SPARE B");
                   QCOMPARE(t.inSets<QComboBox>("cmbSETNAME")->currentText(), QString("SPARE B"));
                   t.panel("COOL DOWN", "SPARE A");
                   // The answer is queued before the click, because the question is asked while
                   // the click is being handled.
                   t.m_dialogs.answers.enqueue(Answer::Yes);
                   t.inSets<QPushButton>("btnDELETESET")->click();
               })
            << Library{{"COOL DOWN|SPARE A", easy200}} << Library{}
            << QString("ARE YOU SURE YOU WANT TO DELETE THIS SET - SPARE B?");

        // The copy would go into KICK while PYRAMID is in MAIN, so this shows that names are
        // compared across categories. The refusal must leave both files untouched.
        QTest::newRow("a copy may not take a name another category uses")
            << false << Steps([](TestEditorsTogether& t) {
                   t.openSetEditor();
                   t.browseSets("KICK", "KICK 4X100");
                   t.inSets<QPushButton>("btnCOPYSET")->click();
                   t.type(t.inSets<QLineEdit>("txtCOPYTO"), "PYRAMID");
                   QVERIFY(t.inSets<QLineEdit>("txtCOPYTO")->property("refused").toBool());
               })
            << Library{} << Library{}
            << QString("This set name is already being used in category,MAIN. Please select a different set "
                       "name.");

        // A workout row holds a set's name without its category, so a shared name can stand for
        // only one of the sets. Here that is the COOL DOWN one, as the stored 200 and 240 show.
        // The rename must reach three workouts, while the WARM UP set keeps the old name.
        QTest::newRow("renaming the set that answers to a shared name carries the workouts along")
            << true << Steps([](TestEditorsTogether& t) {
                   t.openSetEditor();
                   t.browseSets("COOL DOWN", "EASY 200");
                   t.inSets<QPushButton>("btnEDITSET")->click();
                   t.rename("EASY 250");
                   t.inSets<QPushButton>("btnDONEEDIT")->click();
               })
            << Library{{"COOL DOWN|EASY 200", {}}, {"COOL DOWN|EASY 250", easy200}}
            << Library{{"MONDAY AEROBIC",
                        {"EASY 400|400|420|2000|2070", "CATCH UP 8X50|400|510|2000|2070",
                         "10X100 ON 1:30|1000|900|2000|2070", "EASY 250|200|240|2000|2070"}},
                       {"WEDNESDAY PYRAMID",
                        {"SWIM KICK PULL|600|750|2100|2340", "KICK 4X100|400|540|2100|2340",
                         "PYRAMID|900|810|2100|2340", "EASY 250|200|240|2100|2340"}},
                       {"FRIDAY SPEED",
                        {"EASY 400|400|420|1600|2020", "3 ROUNDS 4X50|600|600|1600|2020",
                         "SPRINT 8X25|400|760|1600|2020", "EASY 250|200|240|1600|2020"}}}
            << QString();

        // The workouts' EASY 200 means the COOL DOWN set, so their rows must keep that name when
        // the WARM UP set gets another.
        QTest::newRow("renaming the other set of a shared name leaves the workouts alone")
            << true << Steps([](TestEditorsTogether& t) {
                   t.openSetEditor();
                   t.browseSets("WARM UP", "EASY 200");
                   t.inSets<QPushButton>("btnEDITSET")->click();
                   t.rename("EASY 400 B");
                   t.inSets<QPushButton>("btnDONEEDIT")->click();
               })
            << Library{{"WARM UP|EASY 200", {}},
                       {"WARM UP|EASY 400 B", {"1|1|400|FREE|7:00|420|U|400|420|7:00"}}}
            << Library{} << QString();

        // A shared name is refused for a copy, but a set that already has one must still pass
        // through an edit unchanged, with no message.
        QTest::newRow("an unchanged edit of a set whose name another category shares is accepted")
            << true << Steps([](TestEditorsTogether& t) {
                   t.openSetEditor();
                   t.browseSets("WARM UP", "EASY 200");
                   t.inSets<QPushButton>("btnEDITSET")->click();
                   t.inSets<QPushButton>("btnDONEEDIT")->click();
                   QVERIFY(!t.m_values.EDIT_SET);
                   QVERIFY(t.m_setEditor->closeBoxEnabled());
               })
            << Library{} << Library{} << QString();
    }

    // Runs one data row. The order matters: add the shared name if asked for, read the files, open
    // the editor, run the steps, then compare.
    void theFilesHoldWhatTheScreensShowed()
    {
        QFETCH(bool, olderLibrary);
        QFETCH(Steps, steps);
        QFETCH(Library, setsAfter);
        QFETCH(Library, workoutsAfter);
        QFETCH(QString, message);
        if (olderLibrary)
            shareTheName();
        const QString data = m_installation->dataDir();
        Library sets = setsIn(data);
        Library workouts = workoutsIn(data);
        QVERIFY(!sets.isEmpty() && !workouts.isEmpty());
        openWorkoutEditor();
        // Counted after the editor has opened, so that only messages raised by the steps are held
        // against a case that expects none.
        const qsizetype asked = m_dialogs.asked.size();

        steps(*this);
        // A failed check inside the steps returns only from the function it stands in. Stopping
        // here keeps the first failure from being followed by misleading file differences.
        if (QTest::currentTestFailed())
            return;

        // Lays the expected changes over the starting maps. A set with an empty list is removed
        // and one with rows is replaced as a whole, so a row must list the complete set or
        // workout.
        for (auto it = setsAfter.cbegin(); it != setsAfter.cend(); ++it)
            if (it.value().isEmpty())
                sets.remove(it.key());
            else
                sets[it.key()] = it.value();
        for (auto it = workoutsAfter.cbegin(); it != workoutsAfter.cend(); ++it)
            workouts[it.key()] = it.value();
        // The files are read while the windows are still open, so the edits must have reached the
        // disk by now and not only when the editors close.
        QCOMPARE(lines(setsIn(data)), lines(sets));
        QCOMPARE(lines(workoutsIn(data)), lines(workouts));
        if (message.isEmpty())
            QCOMPARE(m_dialogs.asked.size(), asked);
        else
            QCOMPARE(lastMessage(), message);

        // The set editor shows what is stored under the set its choosers name.
        if (m_setEditor && m_setEditor->isVisible() && !m_values.EDIT_SET) {
            // Skipped when the set editor is closed or still in an edit, as its rows may then
            // differ from the file. After a rename to PYRAMID 2 the key is MAIN|PYRAMID 2 and five
            // rows are expected; a key with no stored set expects none.
            const QString key = inSets<QComboBox>("cmbCATEGORY")->currentText() + "|" +
                                inSets<QComboBox>("cmbSETNAME")->currentText();
            QCOMPARE(qsizetype(m_setEditor->rows().size()), sets.value(key).size());
        }
    }
};

// The test class is defined in this source file, so its moc output has to be included after the
// definition.
QTEST_MAIN(TestEditorsTogether)
#include "tst_editorstogether.moc"
