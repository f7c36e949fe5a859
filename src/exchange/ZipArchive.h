#pragma once

#include "exchange/EntryRule.h"
#include "exchange/ZipLimits.h"
#include "exchange/ZipReport.h"

#include <functional>
#include <QString>
#include <QStringList>

namespace vornella::exchange {

// The zip component (olezip) over libzip. Settings are made first, then a call runs to its end and
// returns its report. Archives are written with '/' between folders and read with '/' or '\'.
//
// Writing goes to a draft beside the archive that is flushed and renamed into place only when every
// file went in; otherwise nothing is left behind. Extraction first checks every entry (its name and
// type, the caps, the expected names) and inflates every entry once to prove its size and CRC, and
// only then writes, each file to a draft renamed into place at the end; a broken archive is refused
// whole and nothing is written.
class ZipArchive
{
public:
    // Called with the bytes done and the bytes to do.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    void setZipFilename(const QString& path) { m_zipFilename = path; }
    // A wildcard relative to basePath, with '\' or '/' between folders ("DATA\*.*"); "*.*" also
    // matches names without a dot. Only the files directly in the pattern's folder are taken.
    void setFilesToProcess(const QString& pattern) { m_filesToProcess = pattern; }
    void setBasePath(const QString& folder) { m_basePath = folder; }
    void setPreservePaths(bool preserve) { m_preservePaths = preserve; }
    // Empty means the current folder.
    void setUnzipToFolder(const QString& folder) { m_unzipToFolder = folder; }
    // The names an extraction accepts; by default only the data folder's files.
    void setEntryRule(const EntryRule& rule) { m_rule = rule; }
    void setLimits(const ZipLimits& limits) { m_limits = limits; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    const QString& zipFilename() const { return m_zipFilename; }

    // One entry to write: the file at path, or data when path is empty.
    struct Member
    {
        QString name; // with '/' between folders
        QString path;
        QByteArray data;
    };

    // Dry pass of zip: the files it would take (names as they would be stored) and their sizes.
    ZipReport previewFiles(QStringList* names = nullptr) const;
    ZipReport zip();
    // Writes exactly these entries into zipFilename, through the same draft as zip().
    ZipReport zipMembers(const QList<Member>& members);
    // Dry pass of unzip: every check of an extraction, every entry inflated, nothing written. names
    // receives the entry names, with '/' between folders, when the archive passes.
    ZipReport listZipContents(QStringList* names = nullptr) const;
    ZipReport unzip();

    // What unzipVerified hands every entry's data to, chunk by chunk as it is written, with the
    // entry's name ('/' between folders); an empty entry comes once, with no data. It returns false
    // to stop, and the report is then a refusal of that entry with the rule it sets in *rule.
    using Sink = std::function<bool(const QString& name, const char* data, qint64 length, QString* rule)>;
    // Called once every entry is extracted: puts into *install the names (as the sink saw them) of
    // the files to put in place, or returns the report that stops the extraction.
    using Verify = std::function<ZipReport(QStringList* install)>;
    // An extraction whose contents are checked before anything is put in place, inflating every
    // entry exactly once: the checks of unzip on the central directory, then every entry inflated
    // into a private scratch folder in the temporary folder (each to at most one byte past its
    // stated size, its CRC checked) and handed to sink as it is written. Only when verify passes are
    // the files it names moved from the scratch copy below unzipToFolder, each to a draft renamed
    // into place when all are ready. A refusal or failure leaves nothing written; the scratch folder
    // is always removed.
    ZipReport unzipVerified(const Sink& sink, const Verify& verify) const;
    // The draft an archive is written to before it is renamed into place.
    static QString draftName(const QString& path);

private:
    QString m_zipFilename;
    QString m_filesToProcess;
    QString m_basePath;
    bool m_preservePaths = true;
    QString m_unzipToFolder;
    EntryRule m_rule = EntryRule::dataFolder();
    ZipLimits m_limits;
    Progress m_progress;
    qint64 m_progressTotal = 0;
};

} // namespace vornella::exchange
