#pragma once

#include <functional>
#include <QString>
#include <Qt>

class QComboBox;
class QIcon;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace vornella::ui {

// Building the controls of the library screens: every control carries its name as its objectName,
// which is how the other screens and the tests find it, and no button takes Enter as a default one.

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption);
// A picture of the installation's GRAPHICS folder for the rows of a list (the up and down arrows),
// read once; it keeps its colours in a disabled list too.
QIcon listPicture(const QString& graphicsFolder, const char* file);
QLabel* label(QWidget* parent, const char* name, const QString& caption);
// Where a typed line that could not be read says why: red, wrapped, empty until then.
QLabel* refusalLabel(QWidget* parent, const char* name);
QSpinBox* spinner(QWidget* parent, const char* name, int low, int high, int step, int value);
// A box showing a number the screen works out: read-only, right-aligned, out of the tab order.
QLineEdit* readOnlyBox(QWidget* parent, const char* name);
// A time box takes digits as typed (seconds, or minutes and seconds) or the time as it shows it
// once formatted ("  1:30").
void acceptTypedTimes(QLineEdit* box);

// Return, Enter and Tab confirm what was typed into a box.
bool isConfirmKey(const QKeyEvent* key);

// A box the coach types into only at times: while it is read-only, Tab passes it by.
void tabStopWhileEditable(QLineEdit* box);

// A drop-down list chooses by a click, Enter or a choice from its open list, and by nothing else:
// a wheel turn over the closed list passes on to the page beneath it (and takes no focus), an arrow
// key opens the list, and typed letters or the other moving keys leave it as it is.
void chooseOnlyFromOpenList(QComboBox* list);

// Calls left with the control now focused whenever the focus moves from the control to another
// control of its window. The window losing its turn, a message box, or a popup such as the
// control's context menu is no leave: the focus comes back to the control afterwards.
void onFocusLeave(QWidget* control, std::function<void(QWidget* now)> left);

// Shows or hides a window's close box. The window keeps its native window, so it stays where and as
// big as it is.
void showCloseBox(QWidget* window, bool shown);

// A box whose entry was refused turns red until it is accepted; the property "refused" says which
// it is.
void markRefused(QWidget* box, bool refused);

// The window kind of a screen opened over the main window: the window manager keeps it above the
// main window (transient for it), with its own title, minimise, maximise and close boxes.
Qt::WindowFlags screenFlags();

// A small board window (the clock, the board test) is placed where it hides nothing the coach
// watches: below the virtual board's window when that is shown, else above it, else beside it, else
// near the bottom right of the desktop. The board's window, placed by the window manager a moment
// after it shows, is followed for the first two seconds, and comes forward over the window (which
// keeps the keyboard) where the two do not overlap.
void keepClearOf(QWidget* window, QWidget* board);

// Shows a small dialog-like screen at its own size: beside the virtual board when that is showing,
// so as to hide none of it, else over the middle of the window it is opened over.
void showClearOfBoard(QWidget* screen, QWidget* board);

// Shows a library screen at the size and place it had when it was last closed (kept in VORNELLA.INI
// in mainDir under [Windows]), else maximised, or at its own size centred on the window it is
// opened over; from then on its size and place are written back whenever it is hidden.
void showRemembered(QWidget* screen, const QString& mainDir, bool maximised);

// The wait cursor while a long step runs, given back however the step ends.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace vornella::ui
