#pragma once

#include <QMenu>
#include <QPointer>

namespace vornella::ui {

// `MSGSHTCT`, the message board's shortcut menu over one of its text boxes: "Align Center" (not on
// the scroll box), "Center All Lines", then the clipboard's Cut, Copy and Paste on that box. Each
// item's status text is told while the item is hovered.
class Msgshtct : public QMenu
{
    Q_OBJECT

public:
    explicit Msgshtct(QWidget* parent);

    // The menu is about to open for box; the scroll box takes no "Align Center".
    void prepareFor(QWidget* box, bool scrollBox);
    QWidget* box() const { return m_box; }

    QAction* alignCenter() const { return m_alignCenter; }
    QAction* centerAllLines() const { return m_centerAll; }
    QAction* cut() const { return m_cut; }
    QAction* copy() const { return m_copy; }
    QAction* paste() const { return m_paste; }

signals:
    void alignCenterChosen(QWidget* box);
    void centerAllLinesChosen();
    void statusText(const QString& text);

private:
    QAction* item(const char* name, const QString& prompt, const QString& status);

    QPointer<QWidget> m_box;
    QAction* m_alignCenter = nullptr;
    QAction* m_centerAll = nullptr;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_paste = nullptr;
};

} // namespace vornella::ui
