#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vornella::core {
class Dialogs;
}
namespace vornella::store {
class Session;
}

namespace vornella::ui {

struct ProgramContext;

// `import` ("Import", maximised): the file to import (an export archive, or a SET or WORKOUT table
// of the first version), how the library takes it ("Overwrite Existing" or "Add To Existing"), and
// the import itself through exchange::LibraryImport, each clash of names put to the coach in the
// conflict dialog `imp_err`.
class Import : public QWidget
{
    Q_OBJECT

public:
    Import(store::Session& session, core::Dialogs& dialogs, const QString& mainDir,
           QWidget* parent = nullptr);
    ~Import() override;

    static void open(ProgramContext& context);

    // "IMPORT".
    void importNow();
    // "Browse".
    void browse();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The question before an import; false when the coach says No.
    bool ask(const QString& imfile, bool archive, bool overwrite);

    store::Session& m_session;
    core::Dialogs& m_dialogs;
    QString m_mainDir;

    QCheckBox* m_firstVersion;
    QLineEdit* m_file;
    QPushButton* m_browse;
    QRadioButton* m_overwrite;
    QRadioButton* m_add;
    QPushButton* m_import;
    QPushButton* m_exit;
};

} // namespace vornella::ui
