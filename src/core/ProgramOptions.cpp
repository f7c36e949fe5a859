#include "ProgramOptions.h"

#include "store/FileNames.h"

#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace vornella::core {

QString ProgramOptions::path(const QString& mainDir)
{
    return store::FileNames::resolve(mainDir, fileName());
}

void ProgramOptions::load(SysSettings& settings)
{
    const QString path = ProgramOptions::path(settings.main_dir);
    const bool existed = QFileInfo::exists(path);
    QSettings ini(path, QSettings::IniFormat);
    QString page = ini.value(QStringLiteral("Help/HomePage")).toString().trimmed();
    // Only web addresses: the address goes to the desktop's URL handler, which would as well start
    // a program named by a file path.
    const QUrl url(page, QUrl::StrictMode);
    if (page.isEmpty() || !url.isValid() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        page = defaultHomePage();
    settings.home_page = page;
    if (!existed) {
        ini.setValue(QStringLiteral("Help/HomePage"), page);
        ini.sync();
    }
}

} // namespace vornella::core
