#pragma once

#include <QObject>

class QWidget;

namespace vornella::ui {

// Upper-case typing for the whole program, as coaches expect of it. On Windows the keyboard's Caps
// Lock is switched on. Elsewhere, where a program cannot switch the key, an application-wide filter
// does what Caps Lock would: a letter typed without Shift arrives upper case, with Shift lower case.
// Shortcuts (Ctrl, Alt, Meta) pass untouched, and so does what is typed into a file or print dialog
// or a box a screen marks as a path: a file name is typed as typed.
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
    // Marks a box (and what it holds) as one that takes a path: upper-case typing leaves it alone.
    static void typesAsTyped(QWidget* box);
    // Whether typing into the widget is left as typed.
    static bool leftAsTyped(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_on = false;
    bool m_filterInstalled = false;
};

} // namespace vornella::ui
