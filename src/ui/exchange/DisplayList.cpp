/*
 * Shows lines of text in a box laid over its parent. The box starts hidden; each showLines() call
 * replaces the text, fits and places the box and brings it to the front, and leaving or clicking
 * it hides it until the next call.
 */
#include "ui/exchange/DisplayList.h"

#include <QMouseEvent>

namespace vornella::ui {

DisplayList::DisplayList(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("lstDISPLAY"));
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::Box);
    hide();
}

void DisplayList::showLines(const QStringList& lines, QPoint pos)
{
    clear();
    addItems(lines);
    const QFontMetrics metrics(font());
    int width = 0;
    for (const QString& line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    const QWidget* area = parentWidget();
    // sizeHintForRow() gives -1 for an empty list, so the font's height steps in.
    const int rowHeight = qMax(sizeHintForRow(0), metrics.height());
    const int frame = 2 * frameWidth() + 4;
    int height = rowHeight * int(lines.size()) + frame;
    width += frame + 12;
    if (area) {
        // Size is limited before position, which keeps the upper bounds from going negative. In a
        // parent 400 wide, a list 150 wide asked for at x 300 lands at 250.
        height = qMin(height, area->height());
        width = qMin(width, area->width());
        pos.setX(qBound(0, pos.x(), area->width() - width));
        pos.setY(qBound(0, pos.y(), area->height() - height));
    }
    setVerticalScrollBarPolicy(height < rowHeight * int(lines.size()) + frame ? Qt::ScrollBarAsNeeded
                                                                              : Qt::ScrollBarAlwaysOff);
    setGeometry(pos.x(), pos.y(), width, height);
    show();
    raise();
}

void DisplayList::leaveEvent(QEvent* event)
{
    hide();
    QListWidget::leaveEvent(event);
}

void DisplayList::mousePressEvent(QMouseEvent* event)
{
    hide();
    event->accept();
}

} // namespace vornella::ui
