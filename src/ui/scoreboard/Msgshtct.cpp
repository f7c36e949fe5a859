/*
 * Builds a context menu whose actions work on the box last given to prepareFor(), so that call has
 * to come before the menu opens. Centring is passed on as signals for the owner to carry out,
 * while the clipboard actions call the box's own slots. Hovering an item sends its status tip out
 * through statusText.
 */
#include "ui/scoreboard/Msgshtct.h"

#include <QMetaObject>

namespace vornella::ui {

Msgshtct::Msgshtct(QWidget* parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("MSGSHTCT"));
    m_alignCenter = item("barAlignCenter", QStringLiteral("Align Center"), QString());
    m_centerAll = item("barCenterAll", QStringLiteral("Center All Lines"), QString());
    addSeparator();
    m_cut = item("barCut", QStringLiteral("Cu&t"),
                 QStringLiteral("Removes the selection and places it onto the Clipboard"));
    m_cut->setShortcut(QKeySequence::Cut);
    m_copy =
        item("barCopy", QStringLiteral("&Copy"), QStringLiteral("Copies the selection onto the Clipboard"));
    m_copy->setShortcut(QKeySequence::Copy);
    m_paste =
        item("barPaste", QStringLiteral("&Paste"), QStringLiteral("Pastes the contents of the Clipboard"));
    m_paste->setShortcut(QKeySequence::Paste);
    // The keys are the boxes' own: the menu only shows them.
    for (QAction* a : {m_cut, m_copy, m_paste})
        a->setShortcutContext(Qt::WidgetShortcut);

    connect(m_alignCenter, &QAction::triggered, this, [this] {
        if (m_box)
            emit alignCenterChosen(m_box);
    });
    connect(m_centerAll, &QAction::triggered, this, [this] { emit centerAllLinesChosen(); });
    // The line box and the scroll box both have the clipboard's slots.
    auto onBox = [this](const char* slot) {
        // The slot is called by name because the two kinds of box share no base class that
        // declares it. The inner lambda keeps only the pointer, which stays valid because string
        // literals are passed.
        return [this, slot] {
            // m_box is a QPointer, so it reads null once the box is destroyed and the action does
            // nothing.
            if (m_box)
                QMetaObject::invokeMethod(m_box, slot);
        };
    };
    connect(m_cut, &QAction::triggered, this, onBox("cut"));
    connect(m_copy, &QAction::triggered, this, onBox("copy"));
    connect(m_paste, &QAction::triggered, this, onBox("paste"));
    // Clears the status text, which would otherwise keep the last hovered item's tip.
    connect(this, &QMenu::aboutToHide, this, [this] { emit statusText(QString()); });
}

QAction* Msgshtct::item(const char* name, const QString& prompt, const QString& status)
{
    QAction* a = addAction(prompt);
    a->setObjectName(QString::fromLatin1(name));
    a->setStatusTip(status);
    connect(a, &QAction::hovered, this, [this, a] { emit statusText(a->statusTip()); });
    return a;
}

void Msgshtct::prepareFor(QWidget* box, bool scrollBox)
{
    m_box = box;
    m_alignCenter->setEnabled(!scrollBox);
}

} // namespace vornella::ui
