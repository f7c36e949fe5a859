#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;
class QWindow;

namespace vornella::ui {

// The room a lane screen leaves for the deck display on its own monitor: the largest rectangle of
// the desktop that covers none of the screen's controls (its lane rows, lists, boxes, buttons and
// labels, its title bar) nor the main window's menu bar. The virtual board drawn inside the screen
// may be covered, as the board's own window covers it: the deck shows the same lanes.
QRect deckRoom(const QWidget* screen);

// Keeps a deck display that shares its lane screen's monitor in that room and in front of the
// screen: placed when it shows, again whenever the screen moves, is resized or lays itself out
// anew and whenever the deck leaves full screen, and raised whenever the window manager brings the
// screen forward (a click on START ALL, the screen activated). The keys stay with the screen.
class DeckBeside : public QObject
{
public:
    DeckBeside(QWidget* deck, QWidget* screen);

    // Places the deck in the room now (not while it is full screen or minimised).
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Once the events of this turn of the event loop are handled: the screen's controls have their
    // places by then.
    void placeSoon();
    void raiseSoon();
    // The deck's frame: the window manager's once it has drawn one, else a title bar and borders.
    QMargins frame() const;

    QWidget* m_deck;
    QPointer<QWidget> m_screen;
    QPointer<QWindow> m_screenWindow;
    QMargins m_placedWith;
    bool m_placing = false;
};

} // namespace vornella::ui
