#include "ui/shell/CapsLock.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QWidget>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace vornella::ui {

CapsLock::CapsLock(QObject* parent) : QObject(parent) {}

void CapsLock::switchOn()
{
    m_on = true;
#if defined(Q_OS_WIN)
    if ((GetKeyState(VK_CAPITAL) & 0x0001) == 0) {
        keybd_event(VK_CAPITAL, 0x45, KEYEVENTF_EXTENDEDKEY, 0);
        keybd_event(VK_CAPITAL, 0x45, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
    }
#endif
    // The filter also serves Windows, where the coach may switch the key off again.
    if (!m_filterInstalled && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
        m_filterInstalled = true;
    }
}

QString CapsLock::typed(const QString& text, Qt::KeyboardModifiers modifiers)
{
    if (text.size() != 1 || !text.at(0).isLetter())
        return text;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return text;
    return (modifiers & Qt::ShiftModifier) ? text.toLower() : text.toUpper();
}

namespace {

const char* const kTypedAsTyped = "vornellaTypedAsTyped";

} // namespace

void CapsLock::typesAsTyped(QWidget* box)
{
    box->setProperty(kTypedAsTyped, true);
}

bool CapsLock::leftAsTyped(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
        if (qobject_cast<const QFileDialog*>(w) != nullptr ||
            qobject_cast<const QAbstractPrintDialog*>(w) != nullptr || w->property(kTypedAsTyped).toBool())
            return true;
    return false;
}

bool CapsLock::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_on || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QObject::eventFilter(watched, event);
    // The keys go to the widget with the focus, also while a completer's list is open over it.
    if (leftAsTyped(qobject_cast<QWidget*>(watched)) || leftAsTyped(QApplication::focusWidget()))
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = typed(key->text(), key->modifiers());
    if (text == key->text())
        return QObject::eventFilter(watched, event);
    // The event goes on as the same key with the other case; it is delivered to the same object, so
    // the filter sees it again but leaves it as it is.
    QKeyEvent changed(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                      key->nativeVirtualKey(), key->nativeModifiers(), text, key->isAutoRepeat(),
                      ushort(key->count()), key->device());
    QCoreApplication::sendEvent(watched, &changed);
    event->setAccepted(changed.isAccepted());
    return true;
}

} // namespace vornella::ui
