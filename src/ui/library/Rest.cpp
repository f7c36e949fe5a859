#include "ui/library/Rest.h"

#include "library/EditingValues.h"
#include "library/TimeEntry.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/ScreenWidgets.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vornella::ui {

Rest::Rest(library::EditingValues& values, QWidget* parent) : QDialog(parent), m_values(values)
{
    setObjectName(QStringLiteral("rest"));
    setWindowTitle(QStringLiteral("Enter Rest Interval"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    // The help topic of every control: the children inherit it from the window.
    setProperty(HelpWindow::topicProperty, int(HelpWindow::RestInterval));

    auto* prompt = label(this, "lblREST", QStringLiteral("ENTER LENGTH OF REST"));
    m_time = named(new QLineEdit(this), "txtREST");
    m_time->setMaxLength(6);
    acceptTypedTimes(m_time);
    m_time->setText(m_values.IREST);
    auto* ok = button(this, "btnOK", QStringLiteral("OK"));
    auto* cancel = button(this, "btnCANCEL", QStringLiteral("CANCEL"));
    auto* note = label(this, "lblHELP", QStringLiteral("PRESS F1 FOR HELP"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(prompt, 0, 0, 1, 2);
    grid->addWidget(m_time, 1, 0, 1, 2);
    grid->addWidget(ok, 2, 0);
    grid->addWidget(cancel, 2, 1);
    grid->addWidget(note, 3, 0, 1, 2);

    // Wide enough for its whole caption beside the window manager's buttons.
    const QFont title = QApplication::font("QMdiSubWindowTitleBar");
    setMinimumWidth(QFontMetrics(title).horizontalAdvance(windowTitle()) * 3 / 2 + 160);

    connect(m_time, &QLineEdit::editingFinished, this, &Rest::timeLeft);
    connect(ok, &QPushButton::clicked, this, &Rest::ok);
    connect(cancel, &QPushButton::clicked, this, &Rest::reject);
}

void Rest::timeLeft()
{
    const auto entry = library::TimeEntry::fromTyped(m_time->text());
    m_values.IREST = entry.display;
    m_values.ISEC = entry.seconds;
    m_time->setText(entry.display);
}

void Rest::ok()
{
    // The box may not have been left yet (OK by Enter or by a click that took no focus).
    timeLeft();
    if (onOk)
        onOk();
    onCancel = nullptr;
    done(QDialog::Accepted);
}

void Rest::reject()
{
    if (onCancel)
        onCancel();
    onCancel = nullptr;
    QDialog::reject();
}

} // namespace vornella::ui
