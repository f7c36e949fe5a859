#pragma once

#include <QString>

class QKeyEvent;
class QLabel;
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
QLabel* label(QWidget* parent, const char* name, const QString& caption);
QSpinBox* spinner(QWidget* parent, const char* name, int low, int high, int step, int value);

// Return, Enter and Tab confirm what was typed into a box.
bool isConfirmKey(const QKeyEvent* key);

// Shows or hides a window's close box. Changing the flag hides a shown window, so it is shown again.
void showCloseBox(QWidget* window, bool shown);

} // namespace vornella::ui
