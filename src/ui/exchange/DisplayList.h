#pragma once

#include <QListWidget>
#include <QStringList>

namespace vornella::ui {

// The list a right-click shows over a screen: the contents of a set or the sets of a workout, as
// tall as its lines, hidden again when the mouse leaves it or it is clicked.
class DisplayList : public QListWidget
{
    Q_OBJECT

public:
    explicit DisplayList(QWidget* parent);

    // Shows the lines with the list's top left corner at pos (in the parent's coordinates), kept
    // inside the parent.
    void showLines(const QStringList& lines, QPoint pos);

protected:
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace vornella::ui
