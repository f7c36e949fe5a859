#pragma once

#include "core/DeckOptions.h"
#include "deck/DeckCues.h"
#include "deck/DeckLayout.h"
#include "deck/DeckPainter.h"
#include "deck/DeckSound.h"

#include <functional>
#include <memory>
#include <QWidget>

class QPushButton;
class QScreen;

namespace vornella::run {
class LaneRunEngine;
}

namespace vornella::ui {

// `DECK`, the deck display: the lanes of a running lane screen (the run screen or the EZ workout)
// in digits large enough to read from the far end of the pool, with the send-off cues of
// deck::DeckCues, full screen on the monitor chosen in the settings; on the lane screen's own
// monitor (the only one) beside the screen's controls instead, never over them, and in front of
// the screen. It watches the screen's lane engine and never drives it. It is a window of the lane screen (so
// the run screen's modality does not block it, and it goes when the screen closes); Escape or a double-click
// leaves full screen, a double-click goes back; with sound on, a click on a lane number mutes or unmutes that
// lane.
class DeckDisplay : public QWidget
{
    Q_OBJECT

public:
    DeckDisplay(run::LaneRunEngine& engine, const core::DeckOptions& options, QWidget* screen,
                std::unique_ptr<deck::DeckSound> sound = nullptr);
    ~DeckDisplay() override;

    // The "DECK DISPLAY" button (cmdDECK) of a lane screen: opens the screen's deck display, or
    // brings it forward.
    static QPushButton* button(QWidget* screen, std::function<run::LaneRunEngine&()> engine);
    // Opens the screen's deck display full screen on the monitor of the settings (the options in
    // VORNELLA.INI), or beside the screen's controls when that is the screen's own monitor; or
    // brings an open one forward.
    static DeckDisplay* openFor(QWidget* screen, run::LaneRunEngine& engine);
    // The screen's deck display, if open.
    static DeckDisplay* of(const QWidget* screen);
    // Closes the screen's deck display: a lane screen calls it before its engine goes.
    static void closeFor(QWidget* screen);
    // The monitor the options choose: the named one, else the first that is not the lane screen's,
    // else the lane screen's.
    static QScreen* chosenScreen(const core::DeckOptions& options, const QWidget* screen);

    // Full screen on the monitor.
    void showOn(QScreen* monitor);
    // In the room the lane screen's controls leave on its monitor, kept there and in front of it.
    void showBeside(QWidget* screen);
    // What every deck window does (this one, and the one that follows a run on another machine):
    // full screen on the monitor, coming back to most of it when it leaves full screen; Escape
    // leaves full screen (true when the key was that); a double-click leaves it or goes back.
    static void showFullScreenOn(QWidget* window, QScreen* monitor);
    static bool leaveFullScreenKey(QWidget* window, QKeyEvent* event);
    static void switchFullScreen(QWidget* window);

    const deck::DeckCues& cues() const { return m_cues; }
    deck::DeckCues& cues() { return m_cues; }
    const deck::DeckLayout& layout() const;
    QList<deck::DeckRow> rows() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<deck::DeckSound> m_sound;
    deck::DeckCues m_cues;
    mutable deck::DeckLayout m_layout;
    deck::DeckPainter m_painter;
};

} // namespace vornella::ui
