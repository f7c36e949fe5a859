/*
 * Builds the about box from an icon, one rich-text label and an OK button. The label's text comes
 * from a static function that needs only the settings, so it can be had without a window.
 */
#include "ui/shell/AboutBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace vornella::ui {

QString AboutBox::text(const core::SysSettings& settings)
{
    // Version and date are escaped because the text is HTML: "<" becomes "&lt;". All three values
    // go into one arg() call, so a "%3" inside the version would stay as it is. qVersion() names
    // the Qt library loaded at run time.
    return QStringLiteral("<h2>ZOR VORNELLA2</h2>"
                          "<p>Version %1 - %2</p>"
                          "<p>Sets, workouts and the pace-clock scoreboard for swim coaches.</p>"
                          "<p><b>Built with</b></p>"
                          "<ul>"
                          "<li>Qt %3 (Core, Gui, Widgets, PrintSupport, Serial Port) - "
                          "GNU Lesser General Public License v3</li>"
                          "<li>libzip - BSD 3-Clause License</li>"
                          "<li>zlib - zlib License</li>"
                          "</ul>")
        .arg(settings.sys_version.toHtmlEscaped(), settings.sys_date.toHtmlEscaped(),
             QString::fromLatin1(qVersion()));
}

AboutBox::AboutBox(const core::SysSettings& settings, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("About VORNELLA"));
    auto* icon = new QLabel(this);
    // The dialog's own icon serves when there is no parent; otherwise the parent's replaces it.
    icon->setPixmap(windowIcon().pixmap(64, 64));
    if (parent != nullptr)
        icon->setPixmap(parent->windowIcon().pixmap(64, 64));
    auto* label = new QLabel(text(settings), this);
    label->setObjectName(QStringLiteral("aboutText"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("aboutButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    // The stretch gives the text all the extra width.
    top->addWidget(label, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

} // namespace vornella::ui
