#pragma once

#include <functional>
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vornella::library {
struct EditingValues;
}

namespace vornella::ui {

// `rest`, the rest dialog ("Enter Rest Interval"): asks for the length of a rest. Its time box is
// formatted as it is left, into IREST and ISEC; OK hands the rest to the set editor, CANCEL only
// closes. A non-modal window that works on the set editor's values directly.
class Rest : public QDialog
{
    Q_OBJECT

public:
    Rest(library::EditingValues& values, QWidget* parent = nullptr);

    // OK with IREST and ISEC set; CANCEL.
    std::function<void()> onOk;
    std::function<void()> onCancel;

    QLineEdit* timeBox() const { return m_time; }

protected:
    void reject() override;

private:
    void timeLeft();
    void ok();

    library::EditingValues& m_values;
    QLineEdit* m_time;
};

} // namespace vornella::ui
