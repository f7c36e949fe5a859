/*
 * Turns the session's change notices into a single deferred call of follow, and pairs the claim
 * with one release, made by leave() or by the destructor.
 */
#include "ui/shell/TableClaim.h"

#include "store/Session.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vornella::ui {

TableClaim::TableClaim(QWidget* screen, store::Session& session, const QStringList& aliases,
                       std::function<void()> follow)
    : QObject(screen), m_session(session), m_holder(screen), m_follow(std::move(follow))
{
    store::Session::ChangeNotice told;
    if (m_follow)
        told = [this](const QStringList&) {
            if (m_pending)
                return;
            m_pending = true;
            // A zero timer runs after the current event; leave() may have ended the claim by then,
            // so m_claimed is checked at that point.
            QTimer::singleShot(0, this, [this] {
                m_pending = false;
                if (m_claimed)
                    m_follow();
            });
        };
    m_session.claim(m_holder, aliases, std::move(told));
}

TableClaim::~TableClaim()
{
    if (m_claimed)
        m_session.release(m_holder);
}

void TableClaim::leave()
{
    if (m_claimed) {
        m_session.release(m_holder);
        m_claimed = false;
    }
    m_session.closeUnclaimed();
}

} // namespace vornella::ui
