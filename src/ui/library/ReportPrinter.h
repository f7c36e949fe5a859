#pragma once

#include "library/Report.h"

#include <functional>
#include <QString>

class QPrintPreviewDialog;
class QWidget;

namespace vornella::core {
class Dialogs;
}

namespace vornella::ui {

// Prints a report as the library screens print: with the preview flag on it is shown once in a
// preview window (which offers "Save as PDF" for a coach without a printer: in the documents folder,
// under the set's or workout's name, the outcome saying where it went) and then sent to the
// default printer copies - 1 more times; with it off it is sent copies times. A computer without a
// printer, or a printer or file that refuses the report, gives a failure with its reason, never a
// quiet success.
class ReportPrinter
{
public:
    // Shows the preview window; the program shows it modal, a test shows it and answers at once.
    using PreviewRunner = std::function<void(QPrintPreviewDialog& preview)>;

    // folder is where Save as PDF starts; empty: the user's documents folder.
    ReportPrinter(core::Dialogs& dialogs, QWidget* parent, const QString& folder = QString());

    library::PrintOutcome print(const library::Report& report, bool preview, int copies);

    // The printer becomes a PDF file: each job is written to the next of path-1.pdf, path-2.pdf …
    // (for a test, or a computer whose printing is to files).
    void printToFiles(const QString& pathStem) { m_fileStem = pathStem; }
    void setPreviewRunner(PreviewRunner runner) { m_previewRunner = std::move(runner); }

    int previewsShown() const { return m_previews; }
    // The files written by printToFiles, in order.
    const QStringList& filesPrinted() const { return m_files; }

private:
    void showPreview(const library::Report& report);
    // The file Save as PDF writes, as the coach chose it (.pdf added when it is not there); empty
    // when the coach gives up.
    QString pdfPath(const library::Report& report);
    library::PrintOutcome toPrinter(const library::Report& report, int copies);

    core::Dialogs& m_dialogs;
    QWidget* m_parent;
    QString m_folder;
    QString m_fileStem;
    PreviewRunner m_previewRunner;
    int m_previews = 0;
    QStringList m_files;
    QStringList m_saved; // the files Save as PDF wrote during the last preview
};

} // namespace vornella::ui
