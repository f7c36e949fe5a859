/*
 * Wraps the delivery of each event in a try block and reports what escapes to the sink, along with
 * the receiver's name path and the event's type.
 */
#include "ui/shell/Application.h"

#include <QEvent>
#include <QMetaEnum>
#include <QWidget>

namespace vornella::ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

QString Application::procedureOf(const QObject* receiver)
{
    if (receiver == nullptr)
        return QStringLiteral("event loop");
    QStringList names;
    for (const QObject* o = receiver; o != nullptr; o = o->parent()) {
        if (!o->objectName().isEmpty())
            names.prepend(o->objectName());
        // Stops at the nearest window, so a button "ok" in a dialog "about" gives "about.ok",
        // without the main window that owns the dialog.
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow())
            break;
    }
    if (names.isEmpty())
        return QString::fromLatin1(receiver->metaObject()->className());
    return names.join(QLatin1Char('.'));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        const QString statement =
            QStringLiteral("event ") +
            QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type())) +
            QStringLiteral(" on ") +
            (receiver != nullptr ? QString::fromLatin1(receiver->metaObject()->className()) : QString());
        // With no sink set, the program ends here and the exception is not swallowed.
        if (m_sink)
            m_sink(error, procedureOf(receiver), statement);
        else
            std::terminate();
        // The failed event counts as handled.
        return true;
    }
}

} // namespace vornella::ui
