#pragma once

#include "core/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace vornella::ui {

// The desktop program's answer to the message-box seam: real message boxes and file choosers,
// parented to the window that is active when they are asked for.
class WidgetDialogs : public core::Dialogs
{
public:
    explicit WidgetDialogs(QWidget* fallbackParent = nullptr) : m_fallback(fallbackParent) {}

    void setFallbackParent(QWidget* parent) { m_fallback = parent; }

    Answer ask(const Message& message) override;
    QString chooseOpenFile(const QString& title, const QString& folder, const QString& filter) override;
    QString chooseSaveFile(const QString& title, const QString& folder, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& folder) override;

private:
    QWidget* parent() const;

    QPointer<QWidget> m_fallback;
};

} // namespace vornella::ui
