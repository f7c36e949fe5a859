/*
 * Turns one report into paper or a PDF file. print() either hands the report straight to
 * toPrinter() or shows it in a preview window first and then sends one copy fewer. Both ways end
 * in library::ReportRenderer, which paints onto the QPrinter it is given. The preview's save
 * action gets its file name from pdfPath() and notes each written file in m_saved, which print()
 * attaches to the outcome. The folder of the last save is kept in the object, so a later report's
 * save starts there.
 */
#include "ui/library/ReportPrinter.h"

#include "core/Dialogs.h"
#include "library/ReportRenderer.h"
#include "ui/charts/StrokeChart.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>

namespace vornella::ui {

// The default runner blocks in exec() until the window is closed. A replacement must also be
// finished with the window when it returns, since the dialog and its printer are locals of
// showPreview.
ReportPrinter::ReportPrinter(core::Dialogs& dialogs, QWidget* parent, const QString& folder)
    : m_dialogs(dialogs), m_parent(parent), m_folder(folder),
      m_previewRunner([](QPrintPreviewDialog& preview) { preview.exec(); })
{
    if (m_folder.isEmpty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt gives an empty path when it cannot determine the documents folder; the home folder then
    // stands in, so the chooser still gets a full path to propose.
    if (m_folder.isEmpty())
        m_folder = QDir::homePath();
}

library::PrintOutcome ReportPrinter::print(const library::Report& given, bool preview, int copies)
{
    // The report's charts are drawn with Qt Charts, as on the screens.
    library::Report report = given;
    // A chart painter the caller has set is kept. The report is copied above so that filling in a
    // missing painter leaves the caller's own report unchanged.
    if (!report.paintChart)
        report.paintChart = StrokeChart::painter();
    // Zero and negative counts become 1, so copies - 1 below cannot fall under zero.
    copies = std::max(1, copies);
    if (!preview)
        return toPrinter(report, copies);
    // Emptied before the preview, or the outcome would also name files saved from an earlier
    // report.
    m_saved.clear();
    // The preview counts as the first copy, whether or not the coach prints from it: with copies 3
    // toPrinter gets 2, and with copies 1 nothing more is sent and the outcome is a success.
    showPreview(report);
    library::PrintOutcome outcome =
        copies == 1 ? library::PrintOutcome::done() : toPrinter(report, copies - 1);
    outcome.savedTo = m_saved;
    return outcome;
}

// Proposes a name, lets the coach choose, and settles the extension; a title "FREE 4/100: EASY" is
// proposed as "FREE 4-100- EASY.pdf". An empty result means nothing may be written: the chooser
// was cancelled or replacing a file was declined.
QString ReportPrinter::pdfPath(const library::Report& report)
{
    // The set's or workout's name, without the characters a file name may not hold anywhere.
    QString name = report.fileName.trimmed().isEmpty() ? report.title.trimmed() : report.fileName.trimmed();
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    QString path = m_dialogs.chooseSaveFile(QStringLiteral("Save as PDF"),
                                            QDir(m_folder).filePath(name + QStringLiteral(".pdf")),
                                            QStringLiteral("PDF files (*.pdf)"));
    if (path.isEmpty() || path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return path;
    // A name typed without .pdf gets it; the chooser asked about the name as typed, not this one.
    path += QStringLiteral(".pdf");
    if (QFileInfo::exists(path) &&
        m_dialogs.ask(
            {QDir::toNativeSeparators(path) + QStringLiteral(" ALREADY EXISTS. DO YOU WANT TO REPLACE IT?"),
             QStringLiteral("Save as PDF"), core::Dialogs::Icon::Question, core::Dialogs::Buttons::YesNo,
             core::Dialogs::Answer::No}) != core::Dialogs::Answer::Yes)
        return QString();
    return path;
}

void ReportPrinter::showPreview(const library::Report& report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    QPrintPreviewDialog preview(&printer, m_parent);
    preview.setObjectName(QStringLiteral("frmPREVIEW"));
    preview.setWindowTitle(report.title);
    // The dialog asks for its pages again whenever they change, for example after another paper
    // size or orientation, so the report is rendered anew each time and must outlive the preview.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter* onto) { library::ReportRenderer::render(report, *onto); });
    // A coach without a printer keeps the report as a file.
    auto* save = new QAction(QStringLiteral("Save as PDF"), &preview);
    save->setObjectName(QStringLiteral("actSAVEPDF"));
    QObject::connect(save, &QAction::triggered, &preview, [this, &report] {
        const QString path = pdfPath(report);
        if (path.isEmpty())
            return;
        const library::PrintOutcome saved = library::ReportRenderer::writePdf(report, path);
        // After a failed write the preview stays open for another try, and neither the saved list
        // nor the starting folder changes.
        if (!saved.printed) {
            m_dialogs.ask(saved.message());
            return;
        }
        m_saved.append(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
        // The next save starts where this one went.
        m_folder = QFileInfo(path).absolutePath();
    });
    // The dialog has no accessor for its toolbar, so the toolbar is looked up among its children.
    if (QToolBar* bar = preview.findChild<QToolBar*>())
        bar->addAction(save);
    else
        preview.addAction(save);
    // Large enough to read a page at a glance, inside the desktop.
    if (const QScreen* screen = m_parent != nullptr ? m_parent->screen() : preview.screen())
        preview.resize(screen->availableGeometry().size() * 0.85);
    ++m_previews;
    m_previewRunner(preview);
}

library::PrintOutcome ReportPrinter::toPrinter(const library::Report& report, int copies)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    QString name;
    if (!m_fileStem.isEmpty()) {
        // The number follows the files already finished: after two of them the next is stem-3.pdf.
        // A failed job is not added to m_files, so the next job takes its number.
        name = m_fileStem + QLatin1Char('-') + QString::number(m_files.size() + 1) + QStringLiteral(".pdf");
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(name);
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return library::PrintOutcome::failed(
                QStringLiteral("NO PRINTER IS SET UP ON THIS COMPUTER. NOTHING WAS PRINTED.\n\n"
                               "TO KEEP THE REPORT AS A PDF FILE, TURN PREVIEW ON, PRINT, AND CHOOSE "
                               "SAVE AS PDF IN THE PREVIEW."));
        printer.setPrinterName(info.printerName());
        name = info.printerName();
    }
    // A long report shows how far it is and can be cancelled; a short one is done before the
    // progress window would show.
    QProgressDialog progress(QStringLiteral("PRINTING ") + report.title + QStringLiteral("..."),
                             QStringLiteral("Cancel"), 0, 0, m_parent);
    progress.setObjectName(QStringLiteral("frmPRINTING"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // With auto reset on, the window would reset itself as soon as the value reached the last
    // page.
    progress.setAutoReset(false);
    bool cancelled = false;
    // Reports the pages done and answers whether to go on. The events are processed before
    // wasCanceled() is read, since a click on Cancel is delivered only then.
    const library::ReportRenderer::Progress step = [&](int done, int pages) {
        progress.setMaximum(pages);
        progress.setValue(done);
        progress.setLabelText(QStringLiteral("PRINTING ") + report.title +
                              QStringLiteral(": PAGE %1 OF %2").arg(done).arg(pages));
        QCoreApplication::processEvents();
        cancelled = progress.wasCanceled();
        return !cancelled;
    };
    bool painted = false;
    // The copy count goes either to the driver or to the renderer. Giving it to both would
    // multiply it: 3 copies would come out as 9.
    if (copies > 1 && printer.supportsMultipleCopies()) {
        printer.setCopyCount(copies);
        painted = library::ReportRenderer::render(report, printer, 1, QDate::currentDate(), step);
    } else {
        painted = library::ReportRenderer::render(report, printer, copies, QDate::currentDate(), step);
    }
    if (!painted) {
        printer.abort();
        // A file printer leaves no part of a report behind.
        if (!m_fileStem.isEmpty())
            QFile::remove(name);
        if (cancelled)
            return library::PrintOutcome::failed(
                QStringLiteral("PRINTING WAS CANCELLED. THE REPORT WAS NOT PRINTED."));
        return library::PrintOutcome::failed(QStringLiteral("THE REPORT COULD NOT BE SENT TO ") + name +
                                             QStringLiteral(". NOTHING WAS PRINTED."));
    }
    if (!m_fileStem.isEmpty())
        m_files.append(name);
    return library::PrintOutcome::done();
}

} // namespace vornella::ui
