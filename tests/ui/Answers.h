#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>

// Whether the program still answers: an event posted to the object is delivered and handled
// within 100 ms.
inline bool answers(QObject* object)
{
    QElapsedTimer taken;
    taken.start();
    bool handled = false;
    QMetaObject::invokeMethod(
        object, [&handled] { handled = true; }, Qt::QueuedConnection);
    while (!handled && taken.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return handled && taken.elapsed() < 100;
}
