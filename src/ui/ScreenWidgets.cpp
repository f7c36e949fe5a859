#include "ScreenWidgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace vornella::ui {

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption)
{
    return named(new QLabel(caption, parent), name);
}

QSpinBox* spinner(QWidget* parent, const char* name, int low, int high, int step, int value)
{
    auto* s = named(new QSpinBox(parent), name);
    s->setRange(low, high);
    s->setSingleStep(step);
    s->setValue(value);
    return s;
}

bool isConfirmKey(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab;
}

void showCloseBox(QWidget* window, bool shown)
{
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowCloseButtonHint, shown);
    if (visible)
        window->show();
}

} // namespace vornella::ui
