#pragma once

#include "core/SysSettings.h"

#include <QDialog>

namespace vornella::ui {

// Help > About...: the program's name, version and date, and the libraries it is built on with
// their licences.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    AboutBox(const core::SysSettings& settings, QWidget* parent = nullptr);

    static QString text(const core::SysSettings& settings);
};

} // namespace vornella::ui
