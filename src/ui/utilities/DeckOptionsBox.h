#pragma once

#include "core/DeckOptions.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace vornella::core {
class Dialogs;
}

namespace vornella::ui {

// `fraDECK`, the "Deck display" group of the system settings: the monitor the deck display fills,
// the amber seconds before a send-off and the sound cues, each written into VORNELLA.INI in the
// installation folder as it is changed (never into the settings record). The deck display reads
// them whenever it opens.
class DeckOptionsBox : public QGroupBox
{
    Q_OBJECT

public:
    DeckOptionsBox(const QString& mainDir, core::Dialogs& dialogs, QWidget* parent = nullptr);

    core::DeckOptions options() const;

private:
    void save();

    QString m_mainDir;
    core::Dialogs& m_dialogs;
    QComboBox* m_monitor;
    QSpinBox* m_amber;
    QCheckBox* m_sound;
};

} // namespace vornella::ui
