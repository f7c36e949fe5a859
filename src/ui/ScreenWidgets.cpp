/*
 * Makes named buttons, labels and spin boxes for the screens and adds behaviour to controls that
 * exist already. What is made here belongs to the parent passed in. The added behaviour lives as
 * long as its control: the event filter is a child of its combo box, and the focus connection ends
 * with the control it watches.
 */
#include "ScreenWidgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace vornella::ui {

namespace {

// Keeps the value of a combo box from changing while its list is closed. Returning true swallows
// an event before the box sees it; false lets it through.
class ClosedListFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* list = qobject_cast<QComboBox*>(watched);
        if (!list)
            return false;
        if (event->type() == QEvent::Wheel) {
            // Ignored, so that the page of controls beneath scrolls instead.
            event->ignore();
            return true;
        }
        if (event->type() != QEvent::KeyPress || list->view()->isVisible())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            list->showPopup();
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        // Keys without printable text, such as Tab, Return and Escape, still reach the box.
        default:
            // A letter would pick the first entry that begins with it.
            return !key->text().isEmpty() && key->text().at(0).isPrint();
        }
    }
};

} // namespace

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
    // The range must come first: a new QSpinBox runs from 0 to 99 and would clamp a value of 250
    // to 99.
    s->setRange(low, high);
    s->setSingleStep(step);
    s->setValue(value);
    return s;
}

bool isConfirmKey(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab;
}

void chooseOnlyFromOpenList(QComboBox* list)
{
    list->setFocusPolicy(Qt::StrongFocus);
    list->installEventFilter(new ClosedListFilter(list));
}

void onFocusLeave(QWidget* control, std::function<void(QWidget* now)> left)
{
    QObject::connect(qApp, &QApplication::focusChanged, control,
                     [control, left = std::move(left)](QWidget* old, QWidget* now) {
                         // now is null when the whole application loses focus, so switching to
                         // another program or another window does not count as leaving.
                         if (old == control && now && now != control && now->window() == control->window())
                             left(now);
                     });
}

void showCloseBox(QWidget* window, bool shown)
{
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowCloseButtonHint, shown);
    if (visible)
        window->show();
}

} // namespace vornella::ui
