#pragma once

#include <functional>
#include <QDate>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vornella::ui {

struct ProgramContext;

// `backup`, the backup and restore screen, opened with its mode "BACKUP" or "RESTORE" (the
// caption). Backup zips the data folder into VNBU_MMDDYY.ZIP of a chosen folder; restore takes a
// chosen VNBU_….ZIP back as the data folder, extracted and checked beside it before the program's
// tables are closed and the folders swapped. A backup or restore that did not take every file says
// so and never claims to be complete.
class BackupScreen : public QWidget
{
    Q_OBJECT

public:
    BackupScreen(ProgramContext& context, const QString& mode, QWidget* parent = nullptr);

    const QString& mode() const { return m_mode; }
    // drive_id: the chosen folder (backup) or archive (restore).
    const QString& driveId() const { return m_driveId; }
    // The day a backup is named after (today unless a test says otherwise).
    std::function<QDate()> today = [] {
        return QDate::currentDate();
    };

    // Opens the screen in a mode over the main window, or brings the open one forward in it.
    static BackupScreen* open(ProgramContext& context, const QString& mode);

signals:
    // The data folder was replaced and the settings read again from it.
    void restored();

private:
    void browse();
    void backUp();
    void restore();
    // Closes the other screens over the main window, which show the library about to be replaced;
    // false when one of them stays open.
    bool closeOtherScreens();
    void showChoice();
    // The archive a backup writes: the day's name, or, when a backup of that name is there and the
    // coach keeps it, another name the coach chooses; empty when the coach gives up.
    QString archiveToWrite();

    ProgramContext& m_context;
    QString m_mode;
    QString m_driveId;
    QLabel* m_select = nullptr;
    QLineEdit* m_directory = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_do = nullptr;
    QPushButton* m_exit = nullptr;
};

} // namespace vornella::ui
