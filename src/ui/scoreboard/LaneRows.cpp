#include "ui/scoreboard/LaneRows.h"

#include "boardsim/BoardPanel.h"
#include "boardsim/VirtualBoardWindow.h"

#include <QBoxLayout>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace vornella::ui {

QColor statusColour(run::LaneStatus status)
{
    switch (status) {
    case run::LaneStatus::RUN:
        return QColor(0, 255, 0);
    case run::LaneStatus::PAUSE:
    case run::LaneStatus::NEXT:
        return QColor(255, 255, 0);
    default:
        return QColor(255, 0, 0);
    }
}

QLineEdit* laneDisplay(QWidget* parent, const QString& name, bool large)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignCenter);
    if (large) {
        QFont f = box->font();
        // Large enough to read across the deck, small enough for ten lanes on a 720-pixel screen.
        f.setPointSize(f.pointSize() * 7 / 4);
        f.setBold(true);
        f.setFamily(QStringLiteral("monospace"));
        f.setStyleHint(QFont::TypeWriter);
        box->setFont(f);
    }
    return box;
}

QWidget* centredCell(QWidget* row, QWidget* control)
{
    auto* cell = new QWidget(row);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control, 0, Qt::AlignCenter);
    return cell;
}

void paintStatus(QLineEdit* status, QWidget* row, run::LaneStatus lane, bool loaded, int pointSize)
{
    const QColor colour = statusColour(lane);
    status->setText(run::statusText(lane));
    status->setStyleSheet(
        QStringLiteral(
            "QLineEdit { background-color: %1; color: black; font-weight: bold; font-size: %2pt; }")
            .arg(colour.name())
            .arg(pointSize));
    QPalette p = row->palette();
    const QColor tint((colour.red() + 3 * 255) / 4, (colour.green() + 3 * 255) / 4,
                      (colour.blue() + 3 * 255) / 4);
    p.setColor(QPalette::Window, loaded ? tint : row->parentWidget()->palette().color(QPalette::Window));
    row->setPalette(p);
}

LaneColumns::LaneColumns(QList<Column> columns) : m_columns(std::move(columns)), m_members(m_columns.size())
{}

QHBoxLayout* LaneColumns::headings(QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->setContentsMargins(rowMargin, 0, rowMargin, 0);
    for (int c = 0; c < count(); ++c) {
        auto* label = new QLabel(m_columns.at(c).heading, parent);
        label->setAlignment(Qt::AlignCenter);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        add(row, c, label);
    }
    row->addStretch();
    return row;
}

QHBoxLayout* LaneColumns::rowLayout(QWidget* row)
{
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(rowMargin, rowMargin, rowMargin, rowMargin);
    h->setSpacing(spacing);
    return h;
}

void LaneColumns::add(QHBoxLayout* row, int column, QWidget* control)
{
    control->setFixedWidth(m_columns.at(column).narrowest);
    row->addWidget(control);
    m_members[column].append(control);
}

void LaneColumns::fit(int width)
{
    int room = width - 2 * rowMargin - (count() - 1) * spacing;
    int shares = 0;
    for (const Column& c : m_columns) {
        room -= c.narrowest;
        shares += c.share;
    }
    room = std::max(room, 0);
    for (int c = 0; c < count(); ++c) {
        const int w = m_columns.at(c).narrowest + (shares > 0 ? room * m_columns.at(c).share / shares : 0);
        for (QWidget* widget : m_members.at(c))
            if (widget->width() != w || widget->minimumWidth() != w)
                widget->setFixedWidth(w);
    }
}

void LaneColumns::fitInside(const QWidget* screen, const QLayout* layout)
{
    const QMargins margins = layout->contentsMargins();
    fit(screen->width() - margins.left() - margins.right());
}

void BoardInside::place(boardsim::VirtualBoardWindow* board, QWidget* screen, QBoxLayout* layout)
{
    if (board == nullptr || m_panel != nullptr)
        return;
    m_board = board;
    m_board->setShownInside(true);
    m_panel = new boardsim::BoardPanel(board, screen);
    m_panel->hide();
    layout->insertWidget(layout->count() - 1, m_panel, 1);
}

void BoardInside::showIfDriven()
{
    if (m_panel)
        m_panel->setVisible(m_board && m_board->isDriven());
}

void BoardInside::release(QWidget* screen)
{
    if (!m_board)
        return;
    m_board->setShownInside(false);
    m_board->hideFrom(screen);
    m_board = nullptr;
}

} // namespace vornella::ui
