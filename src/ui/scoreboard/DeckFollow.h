#pragma once

#include "core/DeckOptions.h"
#include "deck/DeckCues.h"
#include "deck/DeckLayout.h"
#include "deck/DeckPainter.h"
#include "deck/DeckSound.h"

#include <array>
#include <memory>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QScreen;

namespace vornella::remote {
class DeckFollower;
}

namespace vornella::ui {

// `DECK` on a second machine (vornella --deck --follow HOST:PORT): the deck display of a run that
// another machine runs, from its remote's feed. It is paired as a phone is: the code shown beside
// the run's REMOTE button is typed once into the display's own box (`fraPAIR`: `txtCODE`, Enter or
// `cmdPAIR`); then the rows are the run's own deck display's, with its cues, and the beeps follow
// this machine's deck settings. A band across the top (`lblFEED`) says plainly when the feed is
// lost (the rows then show their lane numbers only, no clock that is not live) and when it comes
// back. Escape or a double-click leaves full screen, a double-click goes back; with sound on, a
// click on a lane number mutes or unmutes that lane.
class DeckFollow : public QWidget
{
    Q_OBJECT

public:
    DeckFollow(remote::DeckFollower& follower, const core::DeckOptions& options,
               std::unique_ptr<deck::DeckSound> sound = nullptr, QWidget* parent = nullptr);
    ~DeckFollow() override;

    // Full screen on the monitor.
    void showOn(QScreen* monitor);

    // The rows as painted: the feed's while it is live, else the lane numbers alone (none before the
    // first feed).
    QList<deck::DeckRow> rows() const;
    // What the band across the top says; empty while it is hidden.
    QString feedText() const;
    // Where the rows are painted: below the band.
    QRect rowsArea() const;
    const deck::DeckLayout& layout() const;
    bool muted(int lane) const;
    void setMuted(int lane, bool muted);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void feedChanged();
    void secondCounted();
    void place();

    remote::DeckFollower& m_follower;
    std::unique_ptr<deck::DeckSound> m_sound;
    QLabel* m_band = nullptr;
    QWidget* m_pairing = nullptr;
    QLineEdit* m_code = nullptr;
    QPushButton* m_pair = nullptr;
    mutable deck::DeckLayout m_layout;
    deck::DeckPainter m_painter;
    std::array<bool, 11> m_muted{};
};

} // namespace vornella::ui
