#pragma once

#include "core/Dialogs.h"
#include "core/SysSettings.h"

#include <functional>
#include <QMainWindow>

class QLabel;

namespace vornella::ui {

// The main window: captioned "ZOR VORNELLA2 - <version> - <date>", with the program icon, shown
// maximised, the main menu in its bar. Closing it runs EXIT, which asks first; the other ways out
// (Library > Exit, a fatal error) take the question away with setAskOnClose(false).
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(const core::SysSettings& settings, core::Dialogs& dialogs, QWidget* parent = nullptr);

    static QString caption(const core::SysSettings& settings);
    // The icon of the installation's GRAPHICS folder, or the program's own when that is unreadable.
    static QIcon programIcon(const QString& mainDir);

    // EXIT: "Do you really want to exit VORNELLA?"; true on Yes.
    bool EXIT();
    void setAskOnClose(bool ask) { m_askOnClose = ask; }
    // What a confirmed close does (ends the event wait).
    void setOnConfirmedClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }

    // The line under the menu that tells the coach how the board is set up.
    void showBoardSummary(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    const core::SysSettings& m_settings;
    core::Dialogs& m_dialogs;
    bool m_askOnClose = true;
    std::function<void()> m_onClose;
    QLabel* m_summary;
};

} // namespace vornella::ui
