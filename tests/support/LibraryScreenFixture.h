#pragma once

#include "core/Installation.h"
#include "core/ScriptedDialogs.h"
#include "library/EditingValues.h"
#include "store/Session.h"
#include "store/Table.h"

#include <memory>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The fixture of the library screens' tests: a fresh sample installation for every test function,
// a session on it, scripted answers in place of message boxes and the program-wide editing values;
// the screen under test is found by its controls' names and driven as a user drives it.
template <typename Screen> class LibraryScreenFixture
{
protected:
    void openSample()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_installation = std::make_unique<vornella::core::Installation>(m_dir->path());
        m_installation->ensure();
        m_session =
            std::make_unique<vornella::store::Session>(m_installation->mainDir(), m_installation->dataDir());
        m_dialogs.asked.clear();
        m_dialogs.answers.clear();
        m_dialogs.files.clear();
        m_dialogs.choosers.clear();
        m_values = vornella::library::EditingValues();
    }

    // After the test has closed its windows.
    void closeSample()
    {
        m_session.reset();
        m_installation.reset();
        m_dir.reset();
    }

    // A control of the screen under test, or of the window given.
    template <typename T> T* control(const char* name, QWidget* in = nullptr)
    {
        T* c = (in ? in : static_cast<QWidget*>(m_screen))->findChild<T*>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    QPushButton* button(const char* name) { return control<QPushButton>(name); }
    QComboBox* combo(const char* name) { return control<QComboBox>(name); }
    QLineEdit* box(const char* name) { return control<QLineEdit>(name); }

    void type(QLineEdit* b, const QString& text, Qt::Key confirm = Qt::Key_Return)
    {
        b->setFocus();
        b->clear();
        QTest::keyClicks(b, text);
        QTest::keyClick(b, confirm);
    }
    void type(const char* boxName, const QString& text, Qt::Key confirm = Qt::Key_Return)
    {
        type(box(boxName), text, confirm);
    }

    QStringList items(const char* comboName)
    {
        QStringList out;
        for (int i = 0; i < combo(comboName)->count(); ++i)
            out << combo(comboName)->itemText(i);
        return out;
    }

    // (set, set_dist, set_length, work_dist, work_lngth) of each row of a workout, as stored.
    QList<QStringList> workoutRows(const QString& name)
    {
        vornella::store::Table& w = m_session->GF("0", "WORKOUT", true);
        w.clearFilter();
        w.setOrder(QString());
        QList<QStringList> out;
        for (w.goTop(); !w.eof(); w.skip())
            if (w.text("NAME") == name)
                out << QStringList{w.text("SET"), w.value(w.field("SET_DIST")).toString(),
                                   w.value(w.field("SET_LENGTH")).toString(),
                                   w.value(w.field("WORK_DIST")).toString(),
                                   w.value(w.field("WORK_LNGTH")).toString()};
        return out;
    }

    QString lastMessage() const
    {
        return m_dialogs.asked.isEmpty() ? QString() : m_dialogs.asked.last().text;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<vornella::core::Installation> m_installation;
    std::unique_ptr<vornella::store::Session> m_session;
    vornella::core::ScriptedDialogs m_dialogs;
    vornella::library::EditingValues m_values;
    QPointer<Screen> m_screen;
};
