#pragma once

#include <functional>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace vornella::ui {

struct ProgramContext;

// `update`, the program update screen ("Updating VORNELLA"): the coach picks VN2UPDATE.zip, the
// package's signature and every checksum are proved, its files installed below the installation
// folder, and do_update finishes: the package's update step, the error logs to the trash, the
// tables closed and the program ended, with the restart program started when the installation has
// one. A package that is refused changes nothing.
class UpdateScreen : public QWidget
{
    Q_OBJECT

public:
    UpdateScreen(ProgramContext& context, QWidget* parent = nullptr);

    const QString& updateFile() const { return m_updateFile; }
    // Ends the program's event wait without asking (set by the program).
    std::function<void()> endProgram;

    static UpdateScreen* open(ProgramContext& context, std::function<void()> endProgram);

private:
    void browse();
    void update();
    // The finishing steps once the files of installed are in place.
    void doUpdate(const QStringList& installed);

    ProgramContext& m_context;
    QString m_updateFile;
    QLineEdit* m_directory = nullptr;
    QPushButton* m_update = nullptr;
};

} // namespace vornella::ui
