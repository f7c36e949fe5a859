/*
 * Passes a web address to the desktop only after a strict parse has found a host and an http or
 * https scheme; otherwise GOURL returns false and opens nothing.
 */
#include "ui/shell/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace vornella::ui {

bool Shell::isWebAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

bool Shell::GOURL(const QString& address)
{
    if (!isWebAddress(address))
        return false;
    return QDesktopServices::openUrl(QUrl(address.trimmed(), QUrl::StrictMode));
}

} // namespace vornella::ui
