#include "BoardHandover.h"

#include "TimeOfDayClock.h"

#include <QCoreApplication>
#include <QTimer>

namespace vornella::run {

bool BoardHandover::takeOver(TimeOfDayClock* clock, const CloseBox& closeBox, QObject* context,
                             std::function<void()> then)
{
    if (clock == nullptr || !clock->isOpen()) {
        then();
        return false;
    }
    if (closeBox)
        closeBox();
    // The window may refuse or defer its close; the board is freed in any case.
    if (clock->isOpen())
        clock->close();
    QTimer::singleShot(waitMilliseconds, Qt::PreciseTimer, context ? context : QCoreApplication::instance(),
                       std::move(then));
    return true;
}

} // namespace vornella::run
