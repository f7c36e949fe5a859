/*
 * Shows the import screen and carries one import from the chosen file to its closing message. The
 * file field is filled by typing or by browse(), and importNow() reads it together with the
 * options. ask() can then stop the import before exchange::LibraryImport runs it, and name clashes
 * come back during that run through a resolver that opens ImpErr. The session and the dialogs are
 * held by reference, so both must outlive the screen.
 */
#include "ui/exchange/Import.h"

#include "core/Dialogs.h"
#include "core/Installation.h"
#include "exchange/ExchangeMessages.h"
#include "exchange/LibraryImport.h"
#include "library/DistanceUnit.h"
#include "library/LibraryFunctions.h"
#include "store/FileNames.h"
#include "store/Session.h"
#include "ui/exchange/ImpErr.h"
#include "ui/shell/CapsLock.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/ProgramContext.h"
#include "ui/shell/ScreenWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vornella::ui {

Import::Import(store::Session& session, core::Dialogs& dialogs, const QString& mainDir, QWidget* parent)
    : QWidget(parent, screenFlags()), m_session(session), m_dialogs(dialogs), m_mainDir(mainDir)
{
    setObjectName(QStringLiteral("import"));
    setWindowTitle(QStringLiteral("Import"));
    setWindowIcon(QIcon(store::FileNames::resolve(
        core::Installation(mainDir).folder(QStringLiteral("GRAPHICS")), QStringLiteral("ZOR.ICO"))));
    setProperty(HelpWindow::topicProperty, int(HelpWindow::ExportImport));
    // The screen deletes itself once it is closed, so it must be made with new, and no pointer to
    // it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);

    m_firstVersion = named(new QCheckBox(QStringLiteral("From VORNELLA v. 1.XX"), this), "chkV1");
    m_file = named(new QLineEdit(this), "txtIMFILE");
    CapsLock::typesAsTyped(m_file);
    m_browse = button(this, "cmdBROWSE", QStringLiteral("Browse"));
    // Both radio buttons have this box as parent, which makes them exclude each other. Reading
    // m_add alone is therefore enough to know the mode.
    auto* how = named(new QGroupBox(this), "opgMODE");
    m_overwrite = named(new QRadioButton(QStringLiteral("Overwrite Existing"), how), "optOVERWRITE");
    m_add = named(new QRadioButton(QStringLiteral("Add To Existing"), how), "optADD");
    m_overwrite->setChecked(true);
    auto* modes = new QVBoxLayout(how);
    modes->addWidget(m_overwrite);
    modes->addWidget(m_add);
    m_import = button(this, "cmdIMPORT", QStringLiteral("IMPORT"));
    m_exit = button(this, "cmdEXIT", QStringLiteral("EXIT"));

    // Rows 0 and 6 and columns 0 and 3 stay empty and take up spare room, which keeps the form in
    // the middle. Of six parts of extra width, column 1 with the file field gets four.
    auto* grid = new QGridLayout(this);
    grid->setRowStretch(0, 1);
    grid->addWidget(m_firstVersion, 1, 1, 1, 2);
    grid->addWidget(label(this, "lblSELECT", QStringLiteral("Select File to Import")), 2, 1, 1, 2);
    grid->addWidget(m_file, 3, 1);
    grid->addWidget(m_browse, 3, 2);
    grid->addWidget(how, 4, 1, 1, 2, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_import);
    buttons->addWidget(m_exit);
    grid->addLayout(buttons, 5, 1, 1, 2);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 4);
    grid->setColumnStretch(3, 1);
    m_file->setMinimumWidth(m_file->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 30);

    connect(m_browse, &QPushButton::clicked, this, &Import::browse);
    connect(m_import, &QPushButton::clicked, this, &Import::importNow);
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
}

Import::~Import() = default;

void Import::open(ProgramContext& context)
{
    auto* screen =
        new Import(context.session, context.dialogs, context.settings.main_dir, context.mainWindow);
    // Nothing else reads or changes the library while it is being replaced or added to.
    screen->setWindowModality(Qt::ApplicationModal);
    showRemembered(screen, context.settings.main_dir, true);
    screen->raise();
    screen->activateWindow();
}

void Import::browse()
{
    // The version box decides which files are offered, so it has to be set before browsing. Both
    // spellings of each extension are listed for systems where case counts.
    const QString filter = m_firstVersion->isChecked() ? QStringLiteral("Tables (*.DBF *.dbf)")
                                                       : QStringLiteral("Export files (*.zwk *.ZWK)");
    // An empty answer leaves whatever the field already held.
    const QString chosen = m_dialogs.chooseOpenFile(QStringLiteral("Select"), QString(), filter);
    if (!chosen.isEmpty())
        m_file->setText(chosen);
}

// With a first-version file and Overwrite, a SET file over a library of 12 sets asks with the
// counts 12 and 0; over an empty library it returns true without asking. An archive is asked about
// in either mode.
bool Import::ask(const QString& imfile, bool archive, bool overwrite)
{
    // Overwrite Existing says what it replaces: both tables for an archive, the table a
    // first-version file holds.
    qsizetype sets = 0;
    qsizetype workouts = 0;
    // When adding, nothing is replaced, so both counts stay 0 and the library is not read.
    if (overwrite) {
        library::LibraryFunctions library(m_session);
        if (archive || exchange::LibraryImport::holdsSets(imfile))
            sets = library.sets().size();
        if (archive || exchange::LibraryImport::holdsWorkouts(imfile))
            workouts = library.workouts().size();
    }
    // A first-version file is taken without a question unless it replaces something.
    if (!archive && sets == 0 && workouts == 0)
        return true;
    // Only Yes lets the import go on; any other answer makes importNow() return before the library
    // is touched.
    return m_dialogs.ask(overwrite
                             ? exchange::ExchangeMessages::overwriteFrom(imfile, sets, workouts)
                             : exchange::ExchangeMessages::importFrom(imfile)) == core::Dialogs::Answer::Yes;
}

void Import::importNow()
{
    // Trimming makes a field of blanks count as empty, and keeps stray blanks around a pasted path
    // out of the file name.
    const QString imfile = m_file->text().trimmed();
    if (imfile.isEmpty()) {
        m_dialogs.ask(exchange::ExchangeMessages::selectImportFile());
        m_browse->setFocus();
        return;
    }
    const bool archive = !m_firstVersion->isChecked();
    const bool overwrite = !m_add->isChecked();
    if (!ask(imfile, archive, overwrite))
        return;
    exchange::LibraryImport importer(m_session);
    const QString unit = library::distanceUnit(m_session);
    // The distance unit is read once before the run, so each conflict dialog of one import is
    // given the same unit. The resolver captures this screen, which is also passed on to each
    // dialog.
    const exchange::ConflictResolver resolver = [this, unit](const exchange::ImportConflict& conflict) {
        return ImpErr::ask(conflict, m_dialogs, m_mainDir, unit, this);
    };
    const exchange::LibraryImport::Outcome outcome = importer.run(
        imfile,
        archive ? exchange::LibraryImport::Source::Archive : exchange::LibraryImport::Source::FirstVersion,
        m_add->isChecked() ? exchange::LibraryImport::Mode::Add : exchange::LibraryImport::Mode::Overwrite,
        resolver);
    // One successful import can show up to three messages in turn: an archive with a packing
    // problem gives unzipped, packLeft and importComplete. Cancelled and Refused give one each.
    switch (outcome.result) {
    case exchange::LibraryImport::Outcome::Result::Imported:
        // After the last conflict dialog: what came from the archive is in the library now.
        if (archive)
            m_dialogs.ask(exchange::ExchangeMessages::unzipped());
        // A packing problem is reported beside the success and does not turn the import into a
        // failure.
        if (!outcome.packProblem.isEmpty())
            m_dialogs.ask(exchange::ExchangeMessages::packLeft(outcome.packProblem));
        m_dialogs.ask(exchange::ExchangeMessages::importComplete());
        break;
    case exchange::LibraryImport::Outcome::Result::Cancelled:
        m_dialogs.ask(exchange::ExchangeMessages::importCancelled());
        break;
    case exchange::LibraryImport::Outcome::Result::Refused:
        m_dialogs.ask(exchange::ExchangeMessages::refused(outcome.message));
        break;
    }
}

// The EXIT button is connected to close(), so it comes through here just as the window's own close
// button does.
void Import::closeEvent(QCloseEvent* event)
{
    m_file->clear();
    // An open EZ workout keeps its tables.
    m_session.closeUnclaimed();
    QWidget::closeEvent(event);
}

} // namespace vornella::ui
