#include "ui/scoreboard/BoardInUse.h"

#include "core/Dialogs.h"
#include "ui/scoreboard/Tod.h"
#include "ui/shell/ProgramContext.h"

#include <QApplication>
#include <QWidget>

namespace vornella::ui {

namespace {

// The open screen that holds the lane work areas: the setup, the run screen or the EZ workout
// (the last two share the screen name RUNSCBD).
QWidget* laneHolder()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() &&
            (w->objectName() == QLatin1String("SCB_SETUP") || w->objectName() == QLatin1String("RUNSCBD")))
            return w;
    return nullptr;
}

} // namespace

bool refusedWhileInUse(ProgramContext& context, const QString& caption, BoardNeeds needs)
{
    QWidget* holding = needs == BoardNeeds::Board ? nullptr : laneHolder();
    QString text = QStringLiteral("The lanes are in use by %1. Exit it first, then open %2.");
    if (holding == nullptr && needs != BoardNeeds::Lanes) {
        holding = Tod::boardHolder();
        text = QStringLiteral("The board is in use by %1. Exit it first, then open %2.");
    }
    if (holding == nullptr)
        return false;
    context.dialogs.refuse(text.arg(holding->windowTitle(), caption), caption);
    if (holding->isMinimized())
        holding->showNormal();
    holding->raise();
    holding->activateWindow();
    return true;
}

} // namespace vornella::ui
