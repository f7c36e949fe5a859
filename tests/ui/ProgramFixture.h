#pragma once

#include "core/Installation.h"
#include "core/ScriptedDialogs.h"
#include "store/Session.h"
#include "store/Table.h"
#include "ui/shell/Application.h"
#include "ui/shell/MainMenu.h"
#include "ui/shell/NoticeWindow.h"
#include "ui/shell/Program.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// One run of the desktop program on a temporary installation: scripted answers in place of message
// boxes, every key wait of the notice window answered at once, and the fatal error handler's end
// recorded instead of leaving the process.
struct ProgramFixture
{
    QTemporaryDir dir;
    vornella::core::Installation installation{dir.path()};
    vornella::core::ScriptedDialogs dialogs;
    std::unique_ptr<vornella::ui::Program> program;
    QList<int> ends;
    QList<QStringList> keyWaits;

    ProgramFixture() { installation.ensure(); }
    ~ProgramFixture()
    {
        program.reset();
        QDir::setCurrent(QDir::tempPath());
    }

    // Changes the settings record before the program starts.
    void setRecord(const QList<QPair<QString, QVariant>>& values)
    {
        vornella::store::Session session(installation.mainDir(), installation.dataDir());
        vornella::store::Table& syscom = session.GF("0", "SYSCOM", false);
        syscom.goTop();
        for (const auto& [name, value] : values)
            syscom.replace(name, value);
    }

    QVariant recordValue(const QString& field)
    {
        vornella::store::Session session(installation.mainDir(), installation.dataDir());
        vornella::store::Table& syscom = session.GF("0", "SYSCOM", false);
        syscom.goTop();
        return syscom.value(syscom.field(field));
    }

    vornella::ui::Program& make()
    {
        program = std::make_unique<vornella::ui::Program>(installation.mainDir(), &dialogs);
        program->errors().setEnd([this](int code) { ends.append(code); });
        vornella::ui::NoticeWindow* notices = program->notices();
        QObject::connect(notices, &vornella::ui::NoticeWindow::waitingForKey, notices, [this, notices] {
            keyWaits.append(notices->lines());
            QTest::keyClick(notices, Qt::Key_Space);
        });
        return *program;
    }

    bool start() { return make().start(); }

    QAction* menuItem(const char* name) const { return program->menu()->action(QString::fromLatin1(name)); }

    QByteArray errorLog() const
    {
        QFile f(installation.mainDir() + "VORNELLA2/ERRORLOG.TXT");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A test program whose application object is the desktop program's own, so that errors escaping
// event handlers reach the fatal error handler as they do in the program.
#define VORNELLA_UI_TEST_MAIN(TestObject)                                                                    \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        vornella::ui::Application app(argc, argv);                                                           \
        app.setAttribute(Qt::AA_DontUseNativeDialogs);                                                       \
        TestObject test;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
