/*
 * Carries the message boxes and file choosers asked for through core::Dialogs to Qt's own dialogs.
 * ask() turns the message's icon, buttons and default answer into a QMessageBox, runs it modally
 * and turns the pressed button back into an Answer. Each dialog takes its parent from parent() at
 * the moment of the call, and the choosers give back an empty string when the user cancels.
 */
#include "ui/shell/WidgetDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace vornella::ui {

namespace {

QMessageBox::StandardButton buttonOf(core::Dialogs::Answer answer)
{
    switch (answer) {
    case core::Dialogs::Answer::Ok:
        return QMessageBox::Ok;
    case core::Dialogs::Answer::Yes:
        return QMessageBox::Yes;
    case core::Dialogs::Answer::No:
        return QMessageBox::No;
    case core::Dialogs::Answer::Cancel:
        return QMessageBox::Cancel;
    case core::Dialogs::Answer::Retry:
        return QMessageBox::Retry;
    }
    // A value outside the listed answers falls through to Ok.
    return QMessageBox::Ok;
}

} // namespace

// The modal window comes first, so that a box opened from a modal screen sits over that screen.
// m_fallback is a QPointer: once its widget is gone it reads null and the box opens without a
// parent.
QWidget* WidgetDialogs::parent() const
{
    if (QWidget* active = QApplication::activeModalWidget())
        return active;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return m_fallback;
}

core::Dialogs::Answer WidgetDialogs::ask(const Message& message)
{
    QMessageBox box(parent());
    box.setText(message.text);
    box.setWindowTitle(message.title);
    switch (message.icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    QMessageBox::StandardButtons buttons;
    switch (message.buttons) {
    case Buttons::Ok:
        buttons = QMessageBox::Ok;
        break;
    case Buttons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case Buttons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case Buttons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Buttons::RetryCancel:
        buttons = QMessageBox::Retry | QMessageBox::Cancel;
        break;
    }
    box.setStandardButtons(buttons);
    // The default can only be set once the standard buttons exist, since the box looks it up among
    // them.
    box.setDefaultButton(buttonOf(message.defaultAnswer));
    // The window manager shows the title in the frame beside its icon and buttons, in a bold face:
    // a box with a short text is made wide enough for it, so that the title reads whole.
    QFont bold = box.font();
    bold.setBold(true);
    const int titleWidth = QFontMetrics(bold).horizontalAdvance(message.title) + 5 * 24;
    // A message box sizes itself from its layout, so the width comes from a flat spacer in a new
    // last row across all columns: a title 200 pixels wide asks for 200 + 5 * 24 = 320.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        // Escape or the close box: the safe answer of the buttons shown.
        if (buttons.testFlag(QMessageBox::Cancel))
            return Answer::Cancel;
        // This answers for Yes/No boxes; with Yes, No and Cancel the test above has already given
        // Cancel.
        if (buttons.testFlag(QMessageBox::No))
            return Answer::No;
        return Answer::Ok;
    }
}

QString WidgetDialogs::chooseOpenFile(const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent(), title, folder, filter);
}

// Qt's save chooser asks by itself before an existing file is taken.
QString WidgetDialogs::chooseSaveFile(const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent(), title, folder, filter);
}

QString WidgetDialogs::chooseFolder(const QString& title, const QString& folder)
{
    return QFileDialog::getExistingDirectory(parent(), title, folder);
}

} // namespace vornella::ui
