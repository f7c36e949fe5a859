#pragma once

#include <functional>
#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vornella::ui {

// The EZ workout's TYPE INTERVAL button (`cmdTYPE`) and the small popup it opens above itself
// (`fraTYPE`): the lane the line is for (`cmbTYPELANE`), one interval in swim notation (`txtTYPE`)
// and, when the line cannot be read or loaded, why (`lblTYPEERROR`). Enter hands the lane and the
// line to the screen: the popup closes once the lane is loaded, and otherwise keeps the line to be
// mended. Escape or a click elsewhere closes it and loads nothing.
class IntervalTyping : public QFrame
{
    Q_OBJECT

public:
    // Loads the line into the lane; the reason it did not, or nothing when it did.
    using Load = std::function<QString(int lane, const QString& line)>;

    IntervalTyping(Load load, QWidget* screen);

    QPushButton* button() const { return m_button; }
    // Lanes 1 … count to choose from (the screen's shown lanes).
    void setLanes(int count);
    // The lane to offer when the popup opens for a new line (0: the one chosen before); a line not
    // loaded yet keeps the lane chosen for it.
    void setFreeLane(std::function<int()> freeLane) { m_freeLane = std::move(freeLane); }
    void popUp();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Sized to what it shows, just above the button.
    void place();
    void enter();

    Load m_load;
    std::function<int()> m_freeLane;
    QPushButton* m_button = nullptr;
    QComboBox* m_lane = nullptr;
    QLineEdit* m_line = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace vornella::ui
