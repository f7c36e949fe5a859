#pragma once

#include <exception>
#include <functional>
#include <QApplication>

namespace vornella::ui {

// The desktop program's application object. Every event goes through notify(); an exception that
// escapes an event handler, a slot or a timer is caught there, before it can unwind into Qt, and
// handed to the fatal error handler with the name of the control whose event failed.
class Application : public QApplication
{
    Q_OBJECT

public:
    using ErrorSink =
        std::function<void(std::exception_ptr, const QString& procedure, const QString& statement)>;

    Application(int& argc, char** argv);

    void setErrorSink(ErrorSink sink) { m_sink = std::move(sink); }

    bool notify(QObject* receiver, QEvent* event) override;

    // The procedure an event failed in: the object names from the window down to the control
    // ("system.CMDEXIT"), or its class where it has no name.
    static QString procedureOf(const QObject* receiver);

private:
    ErrorSink m_sink;
};

} // namespace vornella::ui
