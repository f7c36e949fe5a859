// The library changed beneath open screens, in the desktop program driven from its menu: a screen's
// exit leaves the tables another open screen works on (the EZ workout's lanes run on) and leaves
// the pack to a later exit; the editors and the library functions show at once what another screen
// did to the library, and a print of what is no longer there is refused.
#include "library/SetLibrary.h"
#include "ProgramFixture.h"
#include "store/Session.h"
#include "store/Table.h"
#include "ui/scoreboard/Ezwork.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using namespace vornella;
using Answer = core::Dialogs::Answer;
using Names = ui::MainMenu::Names;

namespace {

QWidget* shown(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == name && top->isVisible())
            return top;
    return nullptr;
}

template <typename T> T* child(QWidget* screen, const QString& name)
{
    T* w = screen->findChild<T*>(name);
    if (w == nullptr)
        qFatal("no control %s", qPrintable(name));
    return w;
}

void choose(QComboBox* list, const QString& entry)
{
    const int at = list->findText(entry);
    QVERIFY2(at >= 0, qPrintable(entry));
    list->setCurrentIndex(at);
    emit list->activated(at);
}

// The records of a table file, deleted ones included, as another program reads it.
qint64 recordsInFile(const QString& path)
{
    return store::Table::open(path, store::Table::Access::ReadOnly)->recordCount();
}

} // namespace

class TestLibraryChanges : public QObject
{
    Q_OBJECT

    // A set no workout names, saved and then deleted: its row waits in SET.DBF for a pack.
    static void deleteASpareSet(store::Session& session)
    {
        library::SetLibrary sets(session);
        QCOMPARE(sets.save({"MAIN",
                            "SPARE 100",
                            1,
                            {library::IntervalRow::swim(1, 4, 100, "FREE", "1:30", 90, true)},
                            {},
                            {}}),
                 library::SetLibrary::SaveResult::Saved);
        sets.remove("MAIN", "SPARE 100");
    }

    QWidget* open(ProgramFixture& f, const char* item, const QString& name)
    {
        f.menuItem(item)->trigger();
        QWidget* screen = nullptr;
        [&] {
            QTRY_VERIFY((screen = shown(name)) != nullptr);
        }();
        return screen;
    }

private slots:
    void anExitLeavesTheEzWorkoutItsTablesAndThePackForLater_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("exit");
        QTest::newRow("library functions") << Names::libraryFunctions << "library"
                                           << "cmdEXIT";
        QTest::newRow("set editor") << Names::sets << "set_main"
                                    << "btnEXIT";
        QTest::newRow("workout editor") << Names::workouts << "work_main"
                                        << "btnEXIT";
        QTest::newRow("export") << Names::exportItem << "export"
                                << "cmdEXIT";
        QTest::newRow("import") << Names::importItem << "import"
                                << "cmdEXIT";
    }

    void anExitLeavesTheEzWorkoutItsTablesAndThePackForLater()
    {
        QFETCH(QString, item);
        QFETCH(QString, screen);
        QFETCH(QString, exit);
        ProgramFixture f;
        QVERIFY(f.start());
        store::Session& session = f.program->session();
        deleteASpareSet(session);
        const QString setFile = f.installation.dataDir() + "SET.DBF";
        const qint64 setRecords = recordsInFile(setFile);

        QWidget* ez = open(f, Names::ezWorkout, "RUNSCBD");
        auto* lanes = qobject_cast<ui::Ezwork*>(ez);
        QVERIFY(lanes != nullptr);
        choose(child<QComboBox>(ez, "CMBCAT1"), "SPRINT");
        choose(child<QComboBox>(ez, "CMBSET1"), "SPRINT 8X25");
        QTest::mouseClick(child<QPushButton>(ez, "btnLANE1"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(ez, "TXTST1")->text(), QString("RUN"));

        QWidget* other = open(f, qPrintable(item), screen);
        QTest::mouseClick(child<QPushButton>(other, exit), Qt::LeftButton);
        QTRY_VERIFY(shown(screen) == nullptr);

        // The lanes run on their tables: the clock counts, a lane takes a new set, no error.
        const long long counted = lanes->engine().countedSeconds();
        QTRY_VERIFY_WITH_TIMEOUT(lanes->engine().countedSeconds() >= counted + 2, 5000);
        QCOMPARE(child<QLineEdit>(ez, "TXTST1")->text(), QString("RUN"));
        choose(child<QComboBox>(ez, "CMBCAT2"), "WARM UP");
        choose(child<QComboBox>(ez, "CMBSET2"), "SWIM KICK PULL");
        QCOMPARE(child<QComboBox>(ez, "CMBINT2")->count(), 3);
        QVERIFY(f.ends.isEmpty());
        QVERIFY2(f.errorLog().isEmpty(), f.errorLog().constData());
        // SET is not packed under the lanes: the deleted row waits.
        QCOMPARE(recordsInFile(setFile), setRecords);

        // With the lanes stopped and the screen left, the next exit packs.
        QTest::mouseClick(child<QPushButton>(ez, "btnLANE1"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(ez, "cmdexit"), Qt::LeftButton);
        QTRY_VERIFY(shown("RUNSCBD") == nullptr);
        QWidget* library = open(f, Names::libraryFunctions, "library");
        QTest::mouseClick(child<QPushButton>(library, "cmdEXIT"), Qt::LeftButton);
        QTRY_VERIFY(shown("library") == nullptr);
        QCOMPARE(recordsInFile(setFile), setRecords - 1);
        QVERIFY(f.ends.isEmpty());
    }
};

VORNELLA_UI_TEST_MAIN(TestLibraryChanges)
#include "tst_librarychanges.moc"
