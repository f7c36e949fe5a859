/*
 * Shows the deck display options and saves them as they are changed. The constructor fills the
 * controls from DeckOptions::load() before it connects them, so opening the box writes nothing. A
 * later change runs save(), which collects the three values through options() and writes them
 * together; when that fails, the user is told and the controls keep the new values.
 */
#include "ui/utilities/DeckOptionsBox.h"

#include "core/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QSpinBox>

namespace vornella::ui {

DeckOptionsBox::DeckOptionsBox(const QString& mainDir, core::Dialogs& dialogs, QWidget* parent)
    : QGroupBox(QStringLiteral("Deck display"), parent), m_mainDir(mainDir), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("fraDECK"));
    const core::DeckOptions o = core::DeckOptions::load(mainDir);

    m_monitor = new QComboBox(this);
    m_monitor->setObjectName(QStringLiteral("cmbDECKMONITOR"));
    m_monitor->addItem(QStringLiteral("Other than the run screen's"), QString());
    // The label carries the size for the reader, the item data only the name: "HDMI-1 (1920x1080)"
    // is stored as "HDMI-1".
    for (const QScreen* s : QGuiApplication::screens())
        m_monitor->addItem(
            QStringLiteral("%1 (%2x%3)").arg(s->name()).arg(s->size().width()).arg(s->size().height()),
            s->name());
    int at = m_monitor->findData(o.monitor);
    if (at < 0 && !o.monitor.isEmpty()) {
        // A monitor not plugged in now keeps its place in the settings.
        m_monitor->addItem(o.monitor + QStringLiteral(" (not connected)"), o.monitor);
        at = m_monitor->count() - 1;
    }
    m_monitor->setCurrentIndex(std::max(0, at));

    m_amber = new QSpinBox(this);
    m_amber->setObjectName(QStringLiteral("spnDECKAMBER"));
    m_amber->setRange(0, core::DeckOptions::largestAmberSeconds);
    m_amber->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // Without this, a number typed digit by digit would be saved at each valid step, since
    // valueChanged leads to save().
    m_amber->setKeyboardTracking(false);
    m_amber->setSuffix(QStringLiteral(" s"));
    m_amber->setValue(o.amberSeconds);
    m_amber->setToolTip(
        QStringLiteral("The clock turns amber this many seconds before a send-off (0: never)"));

    m_sound = new QCheckBox(QStringLiteral("Beeps before and at a send-off"), this);
    m_sound->setObjectName(QStringLiteral("chkDECKSOUND"));
    m_sound->setChecked(o.sound);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Monitor"), m_monitor);
    form->addRow(QStringLiteral("Amber before a send-off"), m_amber);
    form->addRow(QString(), m_sound);

    // activated comes only from a choice of the user, not from setCurrentIndex().
    connect(m_monitor, &QComboBox::activated, this, &DeckOptionsBox::save);
    connect(m_amber, &QSpinBox::valueChanged, this, &DeckOptionsBox::save);
    connect(m_sound, &QCheckBox::toggled, this, &DeckOptionsBox::save);
}

core::DeckOptions DeckOptionsBox::options() const
{
    core::DeckOptions o;
    // The item's data and not its text, so that " (not connected)" stays out of the stored name.
    o.monitor = m_monitor->currentData().toString();
    o.amberSeconds = m_amber->value();
    o.sound = m_sound->isChecked();
    return o;
}

void DeckOptionsBox::save()
{
    if (!options().save(m_mainDir))
        m_dialogs.refuse(QStringLiteral("THE DECK DISPLAY OPTIONS COULD NOT BE WRITTEN TO VORNELLA.INI"),
                         QStringLiteral("DECK DISPLAY"));
}

} // namespace vornella::ui
