#pragma once

#include <functional>
#include <QObject>
#include <QStringList>

class QWidget;

namespace vornella::store {
class Session;
}

namespace vornella::ui {

// The tables a screen works on while it is open, claimed on the session for the screen, and what
// the screen does when a unit of work anywhere in the program changed one of them: follow runs once
// the event in hand is done, once however many units there were, so that the screen shows the
// library as it now is. The claim ends at release() or with the screen.
class TableClaim : public QObject
{
public:
    TableClaim(QWidget* screen, store::Session& session, const QStringList& aliases,
               std::function<void()> follow = {});
    ~TableClaim() override;

    // The holder the session knows the claim by, for a pack that must not wait for the screen itself.
    const void* holder() const { return m_holder; }
    // Leaving the screen: the claim ends and the tables that no other screen works on are closed.
    void leave();

private:
    store::Session& m_session;
    const void* m_holder;
    std::function<void()> m_follow;
    bool m_pending = false;
    bool m_claimed = true;
};

} // namespace vornella::ui
