#pragma once

#include <QObject>

namespace vornella::ui {

// Upper-case typing for the whole program, as coaches expect of it. On Windows the keyboard's Caps
// Lock is switched on. Elsewhere, where a program cannot switch the key, an application-wide filter
// does what Caps Lock would: a letter typed without Shift arrives upper case, with Shift lower case.
// Shortcuts (Ctrl, Alt, Meta) pass untouched.
class CapsLock : public QObject
{
    Q_OBJECT

public:
    explicit CapsLock(QObject* parent = nullptr);

    // Switches upper-case typing on for the rest of the run; the screens that want it on call this
    // when they open.
    void switchOn();
    bool isOn() const { return m_on; }

    // What a key event's text becomes with upper-case typing on.
    static QString typed(const QString& text, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_on = false;
    bool m_filterInstalled = false;
};

} // namespace vornella::ui
