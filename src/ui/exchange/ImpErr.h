#pragma once

#include "exchange/ImportConflict.h"

#include <QDialog>
#include <QIcon>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vornella::core {
class Dialogs;
}

namespace vornella::ui {

// `imp_err`, the conflict dialog of an import that adds to the library (modal, maximised): the
// library's set or workout and the imported one side by side, "<-- Replace Library", "Rename
// Import -->" with the name check and "OK", and "Cancel Import", which abandons the whole import.
// Closing it any other way lets the import in under its own name.
class ImpErr : public QDialog
{
    Q_OBJECT

public:
    // unit is the library's distance unit, named beside the totals.
    ImpErr(const exchange::ImportConflict& conflict, core::Dialogs& dialogs, const QString& mainDir,
           const QString& unit, QWidget* parent = nullptr);
    ~ImpErr() override;

    const exchange::ConflictDecision& decision() const { return m_decision; }

    // Shows the dialog maximised and waits for the coach.
    static exchange::ConflictDecision ask(const exchange::ImportConflict& conflict, core::Dialogs& dialogs,
                                          const QString& mainDir, const QString& unit, QWidget* parent);

    void replaceLibrary();
    void startRename();
    void confirmName();
    void cancelImport();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillSide(QTreeWidget* list, const exchange::ConflictSide& side);

    const exchange::ImportConflict& m_conflict;
    core::Dialogs& m_dialogs;
    exchange::ConflictDecision m_decision;
    QIcon m_upArrow;
    QIcon m_downArrow;

    QTreeWidget* m_library;
    QTreeWidget* m_import;
    QPushButton* m_replace;
    QPushButton* m_rename;
    QLineEdit* m_name;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace vornella::ui
