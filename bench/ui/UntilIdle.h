#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

// Waits until every pending event, the first paint included, has been handled, and the windows
// closed meanwhile are gone.
inline void untilIdle()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
