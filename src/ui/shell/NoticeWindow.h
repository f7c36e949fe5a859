#pragma once

#include "core/Notices.h"
#include "core/SysSettings.h"

#include <QPointer>
#include <QWidget>

class QEventLoop;
class QLabel;

namespace vornella::ui {

// DISBMESS on screen: a small window with black text on white and a two-blank title, placed in
// character cells over the main window as core::NoticeGeometry says. With a key wait it shows the
// prompt below the lines and returns once a key is pressed.
class NoticeWindow : public QWidget, public core::Notices
{
    Q_OBJECT

public:
    NoticeWindow(const core::SysSettings& settings, QWidget* anchor);

    void DISBMESS(const QStringList& lines, bool wait) override;
    void removeNotice() override;

    QStringList lines() const { return m_lines; }
    bool waiting() const { return m_loop != nullptr; }
    // The size of one character cell, in pixels.
    QSize cell() const;

    static QString prompt() { return QStringLiteral("Press any key to continue"); }

signals:
    // A notice with a key wait is shown and waits (tests answer it from here).
    void waitingForKey();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void place(bool wait);

    const core::SysSettings& m_settings;
    QPointer<QWidget> m_anchor;
    QLabel* m_text;
    QLabel* m_prompt;
    QStringList m_lines;
    QEventLoop* m_loop = nullptr;
};

} // namespace vornella::ui
