/*
 * Builds the copies, preview and status controls and ties them to editing values owned elsewhere.
 * A change in the boxes goes straight to those values, while load() and read() copy the whole
 * state one way or the other. The two buttons are passed on as signals, so no printing happens
 * here.
 */
#include "ui/library/SetPrintPanel.h"

#include "library/EditingValues.h"
#include "ui/shell/ScreenWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace vornella::ui {

SetPrintPanel::SetPrintPanel(library::EditingValues& values, QWidget* parent)
    : QWidget(parent), m_values(values)
{
    setObjectName(QStringLiteral("fraPRINT"));
    m_copies = spinner(this, "sprCOPIES", 1, 99, 1, 1);
    m_preview = named(new QCheckBox(QStringLiteral("PREVIEW"), this), "chkPREVIEW");
    m_printButton = button(this, "btnPRINT", QStringLiteral("PRINT"));
    m_printDone = button(this, "btnPRINTDONE", QStringLiteral("DONE"));
    m_status = named(new QLineEdit(this), "txtSTATUS");
    m_status->setReadOnly(true);
    m_status->setFocusPolicy(Qt::NoFocus);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label(this, "lblCOPIES", QStringLiteral("COPIES")), 0, 0);
    grid->addWidget(m_copies, 0, 1);
    grid->addWidget(m_preview, 0, 2);
    grid->addWidget(m_printButton, 1, 0);
    grid->addWidget(m_printDone, 1, 1);
    grid->addWidget(label(this, "lblSTATUS", QStringLiteral("PRINT STATUS")), 2, 0);
    grid->addWidget(m_status, 2, 1, 1, 2);

    connect(m_printButton, &QPushButton::clicked, this, &SetPrintPanel::printClicked);
    connect(m_printDone, &QPushButton::clicked, this, &SetPrintPanel::doneClicked);
    connect(m_preview, &QCheckBox::toggled, this, [this](bool on) { m_values.P_PREVIEW = on; });
    connect(m_copies, &QSpinBox::valueChanged, this, [this](int n) { m_values.NO_COPIES = n; });
}

// Setting a box to a new value fires its change handler, which writes the same value back to the
// editing values; an unchanged box fires nothing.
void SetPrintPanel::load()
{
    m_copies->setValue(m_values.NO_COPIES);
    m_preview->setChecked(m_values.P_PREVIEW);
}

// The handlers run only when a box changes, so this puts the boxes' state back if the shared
// values were altered by other code meanwhile.
void SetPrintPanel::read()
{
    m_values.NO_COPIES = m_copies->value();
    m_values.P_PREVIEW = m_preview->isChecked();
}

void SetPrintPanel::showStatus(const QString& status)
{
    m_values.SAY_STATUS = status;
    m_status->setText(status);
    // A status longer than the box (where a file went) reads from its start, whole in the tip.
    m_status->setCursorPosition(0);
    m_status->setToolTip(status);
}

void SetPrintPanel::focusCopies()
{
    m_copies->setFocus();
}

} // namespace vornella::ui
