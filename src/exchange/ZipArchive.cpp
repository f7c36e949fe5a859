/*
 * Writes zip archives and extracts them through libzip, holding entries against a rule and size
 * limits before anything lands at its final path. Reading starts in openChecked, which opens the
 * archive and lets checkEntries judge the central directory; inflateEntry then streams the data to
 * a sink. unzip proves the data in a dry pass before it writes drafts, while unzipVerified reads
 * once into a scratch folder and lets a callback choose what to install. Both finish in
 * DraftFiles, whose commit must follow the writing and flushing of the drafts. zip gathers files
 * by pattern and hands them to zipMembers, which also builds a draft first.
 */
#include "exchange/ZipArchive.h"

#include "exchange/EntryName.h"
#include "store/FileNames.h"
#include "store/RawFile.h"
#include "store/StoreError.h"

#include <cstdio>
#include <map>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <vector>
#include <zip.h>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vornella::exchange {

namespace {

// Data is inflated in pieces of this size, so memory use does not grow with the size of an entry.
constexpr qint64 ChunkSize = 64 * 1024;
constexpr zip_uint32_t DeflateLevel = 6;
// DraftFiles::commit gets the final path back by chopping this suffix off, so a draft name must be
// the path plus exactly this text.
const QString DraftSuffix = QStringLiteral(".vndraft");
// What inflateEntry returns when its sink stopped it; never shown.
const QString SinkStopped = QString(QChar(0));
// A file an extraction replaces is kept under this name until every file is in place.
const QString KeptSuffix = QStringLiteral(".vnkept");
// Mask and values of the file-type bits in a Unix mode, which a zip entry carries in the upper 16
// bits of its external attributes.
constexpr unsigned UnixFileType = 0170000;
constexpr unsigned UnixRegular = 0100000;
constexpr unsigned UnixDirectory = 0040000;
constexpr unsigned UnixSymlink = 0120000;
constexpr unsigned DosDirectory = 0x10;
// Host code of entries made on macOS; their attributes hold a Unix mode too, so checkEntries reads
// them the same way.
constexpr zip_uint8_t OpsysDarwin = 19;

// zip_discard drops pending changes without writing them, where zip_close would write the archive.
// An early return while an archive is being built therefore leaves no half-made result; the
// successful path calls zip_close itself and then releases the pointer.
struct ArchiveCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryFile = std::unique_ptr<zip_file_t, EntryCloser>;

// Serves the calls to zip_open, which on failure gives a bare code and no archive to ask for a
// text. The text belongs to the error structure, so it is copied into a QString before
// zip_error_fini releases it.
QString libzipError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Uses the larger unit only when it divides evenly, so a limit is never shown rounded: 1073741824
// gives "1 GiB", 1610612736 (one and a half) gives "1536 MiB", and 1500000 gives "1500000 bytes".
QString sizeText(qint64 bytes)
{
    if (bytes >= (qint64(1) << 30) && bytes % (qint64(1) << 30) == 0)
        return QStringLiteral("%1 GiB").arg(bytes >> 30);
    if (bytes >= (qint64(1) << 20) && bytes % (qint64(1) << 20) == 0)
        return QStringLiteral("%1 MiB").arg(bytes >> 20);
    return QStringLiteral("%1 bytes").arg(bytes);
}

// Turns a report into a refusal for a broken rule. Whatever was counted as processed goes back to
// zero and the totals move to skipped, because a refused archive yields nothing; the totals
// themselves are those counted up to that point.
ZipReport refusal(ZipReport report, const QString& entry, const QString& rule)
{
    report.result = ZipReport::Result::Refused;
    report.entry = entry;
    report.message = entry.isEmpty()
                         ? QStringLiteral("The archive is refused: it breaks the rule \"%1\".").arg(rule)
                         : QStringLiteral("The archive is refused: its entry \"%1\" breaks the rule \"%2\".")
                               .arg(entry, rule);
    report.filesProcessed = 0;
    report.filesSkipped = report.filesTotal;
    report.bytesProcessed = 0;
    report.bytesSkipped = report.bytesTotal;
    return report;
}

// Reports trouble with the disk or the surroundings rather than with the archive's contents.
// Unlike refusal it keeps the processed counts and takes what is left as skipped: 5 files in total
// with 2 processed gives 3 skipped.
ZipReport failure(ZipReport report, const QString& entry, const QString& what)
{
    report.result = ZipReport::Result::Failed;
    report.entry = entry;
    report.message = what;
    report.filesSkipped = report.filesTotal - report.filesProcessed;
    report.bytesSkipped = report.bytesTotal - report.bytesProcessed;
    return report;
}

// flush only hands Qt's buffer to the system; outside Windows fsync then waits for the system to
// write the data out. Callers do this before a rename, so that the final name does not come to
// stand for data that was never written.
bool flushFile(QFile& file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return true;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// For a file whose writer has already closed it, such as a draft written by libzip or moved from
// the scratch folder. Opening it again is enough, since fsync works on the file and not on the
// handle that wrote the data.
bool flushPath(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && flushFile(file);
}

// One entry of an archive that passed the checks.
struct Entry
{
    // Position in the archive, by which inflateEntry opens the entry, so the name is not looked up
    // a second time.
    zip_uint64_t index = 0;
    // The name used in messages; paths on disk are built from target.
    QString stored;
    QString target; // relative to the extraction folder, '/' between folders
    qint64 size = 0;
    bool directory = false;
};

bool ruleAllowsFolder(const EntryRule& rule, const QString& folder)
{
    for (const QString& pattern : rule.patterns) {
        if (pattern == u"**" || pattern.startsWith(folder + u'/', Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The checks made on the central directory: every entry's name, type, size and ratio.
ZipReport checkEntries(zip_t* archive, const EntryRule& rule, const ZipLimits& limits, bool preservePaths,
                       std::vector<Entry>& entries)
{
    // The totals grow as the loop runs, so a refusal part of the way through reports only the
    // entries seen until then.
    ZipReport report;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // The limit covers the raw number of records, folders and ignored entries included, and is
    // tested before any of them is looked at.
    if (count > limits.maxEntries)
        return refusal(report, QString(), QStringLiteral("at most %1 entries").arg(limits.maxEntries));
    QSet<QString> targets;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        const char* rawName = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
        if (!rawName)
            return refusal(report, QString(), QStringLiteral("every entry has a readable name"));
        const EntryName name = EntryName::check(QByteArray(rawName));
        if (!name.problem.isEmpty())
            return refusal(report, name.stored, name.problem);

        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0)
            return refusal(report, name.stored, QStringLiteral("an undamaged directory record"));
        // libzip marks in valid which fields it filled in. Size, compressed size and method are
        // used below, so a record lacking one of them is refused instead of being judged by a
        // value nobody set.
        const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
        if ((stat.valid & needed) != needed)
            return refusal(report, name.stored, QStringLiteral("a complete directory record"));
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return refusal(report, name.stored, QStringLiteral("no encrypted entry"));

        // Starts from what the name says; the attributes below can turn an entry into a folder but
        // never a folder name into a file.
        bool directory = name.directory;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // An entry whose attributes cannot be fetched, or whose host system is none of those
        // handled here, is judged by its name alone.
        if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) == 0) {
            if (opsys == ZIP_OPSYS_UNIX || opsys == OpsysDarwin) {
                // Some tools leave the file-type bits empty: such an entry is a regular file.
                const unsigned type = (attributes >> 16) & UnixFileType;
                // A link could lead a later entry's path out of the extraction folder, so it is
                // refused before anything is written.
                if (type == UnixSymlink)
                    return refusal(report, name.stored, QStringLiteral("no symbolic link"));
                if (type == UnixDirectory)
                    directory = true;
                else if (type != 0 && type != UnixRegular)
                    return refusal(report, name.stored, QStringLiteral("no device or other special file"));
            } else if (opsys == ZIP_OPSYS_DOS && (attributes & DosDirectory)) {
                // Archives made under DOS or Windows mark a folder by an attribute bit, which
                // counts even when the name does not show it.
                directory = true;
            }
        }
        // Folder entries are checked but not added to entries: extraction makes folders from the
        // paths of the files. A folder that holds no file in the archive is therefore not created.
        if (directory) {
            if (stat.size != 0)
                return refusal(report, name.stored, QStringLiteral("a folder entry holds no data"));
            if (!ruleAllowsFolder(rule, name.normalized))
                return refusal(report, name.stored, rule.description);
            continue;
        }
        // Extraction writes each file to a draft of this name first: no entry may take it.
        for (const QString& suffix : {DraftSuffix, KeptSuffix})
            if (name.normalized.endsWith(suffix, Qt::CaseInsensitive))
                return refusal(report, name.stored, QStringLiteral("no name ending in %1").arg(suffix));
        // An ignored entry need not match the rule's patterns and is not extracted, yet it still
        // has to pass the method, size and ratio tests below and counts towards the limit on the
        // total.
        const bool ignored = rule.ignores(name.normalized);
        if (!ignored && !rule.accepts(name.normalized))
            return refusal(report, name.stored, rule.description);
        // The second argument 0 asks whether the method can be decompressed, which is all that
        // reading needs.
        if (!zip_compression_method_supported(stat.comp_method, 0))
            return refusal(report, name.stored,
                           QStringLiteral("only compression methods this program reads"));
        // Compared while still unsigned: a stated size of 2^63 or more would turn negative in the
        // cast to qint64 and slip under the limit.
        if (stat.size > zip_uint64_t(limits.maxEntrySize))
            return refusal(report, name.stored,
                           QStringLiteral("at most %1 for one entry").arg(sizeText(limits.maxEntrySize)));
        const auto size = qint64(stat.size);
        // Small files may compress extremely well, so the ratio counts only above ratioFloor. The
        // division drops the remainder: if maxRatio were 100, 1005000 bytes from 10000 would give
        // 100 and pass, and 1010000 would give 101 and be refused. The lower bound of 1 avoids
        // dividing by a compressed size of zero.
        if (size > limits.ratioFloor &&
            zip_uint64_t(size) / std::max<zip_uint64_t>(stat.comp_size, 1) > zip_uint64_t(limits.maxRatio))
            return refusal(report, name.stored,
                           QStringLiteral("compressed at most %1 to 1").arg(limits.maxRatio));
        report.bytesTotal += size;
        // Tested after each addition, so the sum is never more than one entry above the limit when
        // the loop stops.
        if (report.bytesTotal > limits.maxTotalSize)
            return refusal(report, name.stored,
                           QStringLiteral("at most %1 in all").arg(sizeText(limits.maxTotalSize)));

        if (ignored)
            continue;
        // Without preserved paths only the last segment is kept, so "a/list.txt" and "b/list.txt"
        // both become "list.txt" and the second is refused below.
        const QString target = preservePaths ? name.normalized : name.normalized.section(u'/', -1);
        // Targets are compared without regard to case, because "Data.txt" and "DATA.TXT" are one
        // file on a file system that ignores case and the later one would overwrite the earlier.
        const QString key = target.toCaseFolded();
        if (targets.contains(key))
            return refusal(report, name.stored, QStringLiteral("one entry for each file name"));
        targets.insert(key);
        entries.push_back({index, name.stored, target, size, false});
        ++report.filesTotal;
    }
    return report;
}

// Inflates one entry, handing each chunk to sink; stops one byte past the size the entry claims.
// Returns the rule broken, or an empty text.
template <typename Sink> QString inflateEntry(zip_t* archive, const Entry& entry, Sink sink)
{
    EntryFile file(zip_fopen_index(archive, entry.index, 0));
    if (!file)
        return QStringLiteral("its data can be read (%1)")
            .arg(QString::fromUtf8(zip_error_strerror(zip_get_error(archive))));
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    qint64 done = 0;
    // The loop goes on at done == size to look for surplus data. For a stated size of 100 the
    // first read asks for 101 bytes; if it gets 100, the next asks for 1 and must get 0. Reading
    // on to the end also matters for the CRC, which libzip can only compare once it has seen all
    // the data.
    while (done <= entry.size) {
        const qint64 wanted = std::min<qint64>(ChunkSize, entry.size + 1 - done);
        const zip_int64_t got = zip_fread(file.get(), chunk.data(), zip_uint64_t(wanted));
        if (got < 0) {
            zip_error_t* error = zip_file_get_error(file.get());
            if (zip_error_code_zip(error) == ZIP_ER_CRC)
                return QStringLiteral("its CRC matches its data");
            return QStringLiteral("its data can be read (%1)")
                .arg(QString::fromUtf8(zip_error_strerror(error)));
        }
        if (got == 0)
            break;
        done += got;
        // Tested before the sink is called, so a chunk that runs over the stated size is not
        // passed on, not even its valid part.
        if (done > entry.size)
            return QStringLiteral("no more data than its stated size");
        // An entry of size zero never gets here, because its first read returns 0; a caller that
        // must see empty files has to handle them itself.
        if (!sink(chunk.constData(), qint64(got)))
            return SinkStopped; // the sink failed; it says why
    }
    // The data ended early; the sink has by then received everything there was, so the caller must
    // throw that away.
    if (done != entry.size)
        return QStringLiteral("exactly as much data as its stated size");
    return QString();
}

// Holds either an open archive and an untouched report, or a null archive and a report that says
// why.
struct OpenResult
{
    Archive archive;
    ZipReport report;
};

OpenResult openArchive(const QString& path)
{
    OpenResult opened;
    int error = 0;
    // ZIP_CHECKCONS makes libzip run stricter consistency checks while opening, so a damaged
    // structure shows up here and not in the middle of reading.
    opened.archive.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (opened.archive)
        return opened;
    const QString name = QFileInfo(path).fileName();
    // A missing or unreadable file is a failure of the surroundings and says nothing about the
    // archive; any other code means the contents are not a sound zip and counts as a refusal.
    if (error == ZIP_ER_NOENT || error == ZIP_ER_OPEN || error == ZIP_ER_READ)
        opened.report =
            failure(opened.report, name,
                    QStringLiteral("The archive %1 cannot be read: %2.").arg(name, libzipError(error)));
    else {
        // refusal sets the result and the counters; its general message is then replaced by one
        // that names the file and libzip's reason.
        opened.report = refusal(opened.report, QString(), QStringLiteral("a sound zip archive"));
        opened.report.message = QStringLiteral("The archive is refused: %1 is no sound zip archive (%2).")
                                    .arg(name, libzipError(error));
    }
    return opened;
}

// An archive opened and its central directory checked, with the entries to read.
struct CheckedArchive
{
    Archive archive;
    std::vector<Entry> entries;
    ZipReport report;

    // Both parts are needed: after a refusal by checkEntries the archive is still open, so the
    // pointer alone does not show that the entries may be used.
    bool ok() const { return archive && report.result == ZipReport::Result::Ok; }
};

CheckedArchive openChecked(const QString& path, const EntryRule& rule, const ZipLimits& limits,
                           bool preservePaths)
{
    CheckedArchive checked;
    OpenResult opened = openArchive(path);
    checked.report = opened.report;
    if (!opened.archive)
        return checked;
    checked.archive = std::move(opened.archive);
    checked.report = checkEntries(checked.archive.get(), rule, limits, preservePaths, checked.entries);
    return checked;
}

// Finds a folder below base by a relative path whose segments match without regard to case.
QString findFolder(const QString& base, const QString& relative)
{
    // Walks down one segment at a time. An empty relative path has no segments and gives base
    // itself.
    QString folder = base;
    for (const QString& segment : relative.split(u'/', Qt::SkipEmptyParts)) {
        QDir dir(folder);
        QString found;
        const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& candidate : names) {
            // An exact match wins at once; otherwise the first name that differs only in case is
            // taken. With "data" and "DATA" side by side, the segment "DATA" finds "DATA", and
            // "Data" finds whichever is listed first.
            if (candidate == segment) {
                found = candidate;
                break;
            }
            if (found.isEmpty() && candidate.compare(segment, Qt::CaseInsensitive) == 0)
                found = candidate;
        }
        // An empty result means not found; callers test for it before using the path.
        if (found.isEmpty())
            return QString();
        folder = dir.filePath(found);
    }
    return folder;
}

struct Source
{
    QString path;
    QString entryName;
    qint64 size = 0;
};

} // namespace

// The draft lies beside the final file, so putting it in place is a rename within one folder and
// not a copy between file systems.
QString ZipArchive::draftName(const QString& path)
{
    return path + DraftSuffix;
}

namespace {

// The files a zip call takes, in name order; the archive being written is never among them.
ZipReport collectSources(const QString& basePath, const QString& filesToProcess, bool preservePaths,
                         const QString& zipFilename, std::vector<Source>& sources)
{
    ZipReport report;
    QString pattern = filesToProcess;
    // Either slash may separate folder and pattern: "Data\*.dbf" becomes the folder part "Data"
    // and the file pattern "*.dbf". A pattern without a slash searches the base folder itself.
    pattern.replace(u'\\', u'/');
    const qsizetype slash = pattern.lastIndexOf(u'/');
    const QString folderPart = slash < 0 ? QString() : pattern.left(slash);
    QString filePattern = slash < 0 ? pattern : pattern.mid(slash + 1);
    // Under DOS "*.*" means every file, but taken literally it would pass over names without a
    // dot.
    if (filePattern == u"*.*")
        filePattern = QStringLiteral("*");
    const QString base = basePath.isEmpty() ? QDir::currentPath() : basePath;
    const QString folder = findFolder(base, folderPart);
    if (folder.isEmpty())
        return failure(report, folderPart, QStringLiteral("The folder %1 cannot be found.").arg(folderPart));

    const QString own = QFileInfo(zipFilename).absoluteFilePath();
    const QString ownDraft = ZipArchive::draftName(own);
    // Only this one folder is read, not those below it, and symbolic links are left out. Sorting
    // by name gives the archive a steady order of entries.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& file : files) {
        if (!wildcardMatches(filePattern, file.fileName()))
            continue;
        // An archive from an earlier run, or its leftover draft, may match the pattern. Packing it
        // would put the old archive into the new one.
        if (file.absoluteFilePath() == own || file.absoluteFilePath() == ownDraft)
            continue;
        const QString entryName =
            preservePaths && !folderPart.isEmpty() ? folderPart + u'/' + file.fileName() : file.fileName();
        sources.push_back({file.absoluteFilePath(), entryName, file.size()});
        ++report.filesTotal;
        report.bytesTotal += file.size();
    }
    return report;
}

} // namespace

// Shows what zip would take, using the same collectSources call, and writes nothing. On success
// the files are reported as processed. A pattern that matches no file still ends as Ok with zero
// files, whereas zip treats that as a failure.
ZipReport ZipArchive::previewFiles(QStringList* names) const
{
    std::vector<Source> sources;
    ZipReport report = collectSources(m_basePath, m_filesToProcess, m_preservePaths, m_zipFilename, sources);
    if (names) {
        for (const Source& source : sources)
            names->append(source.entryName);
    }
    if (report.result == ZipReport::Result::Ok) {
        report.filesProcessed = report.filesTotal;
        report.bytesProcessed = report.bytesTotal;
    }
    return report;
}

// Turns the matching files into members that carry a path and no data, so zipMembers reads their
// contents from disk.
ZipReport ZipArchive::zip()
{
    std::vector<Source> sources;
    ZipReport report = collectSources(m_basePath, m_filesToProcess, m_preservePaths, m_zipFilename, sources);
    if (report.result != ZipReport::Result::Ok)
        return report;
    if (sources.empty())
        return failure(report, QString(), QStringLiteral("No file matches %1.").arg(m_filesToProcess));
    QList<Member> members;
    for (const Source& source : sources)
        members.append({source.entryName, source.path, QByteArray()});
    return zipMembers(members);
}

// Writes members to the archive, all or none. A member with an empty path takes its contents from
// data, any other from the file at path. The archive grows as a draft beside the target, so an
// existing archive stays untouched until the new one is complete and flushed.
ZipReport ZipArchive::zipMembers(const QList<Member>& members)
{
    ZipReport report;
    for (const Member& member : members) {
        ++report.filesTotal;
        report.bytesTotal += member.path.isEmpty() ? member.data.size() : QFileInfo(member.path).size();
    }
    if (members.isEmpty())
        return failure(report, QString(), QStringLiteral("There is no file to zip."));
    const QString target = QFileInfo(m_zipFilename).absoluteFilePath();
    const QString draft = draftName(target);
    QFile::remove(draft);
    int error = 0;
    Archive archive(zip_open(QFile::encodeName(draft).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive)
        return failure(
            report, QFileInfo(target).fileName(),
            QStringLiteral("The archive %1 cannot be written: %2.").arg(target, libzipError(error)));

    QString firstProblem;
    for (const Member& member : members) {
        zip_source_t* data = nullptr;
        // A name no extraction would accept makes an archive that cannot be restored.
        QString rule = EntryName::check(member.name).problem;
        // The suffixes are tested only when the name has broken no other rule, so the first
        // problem found is the one reported.
        for (const QString& suffix : {DraftSuffix, KeptSuffix})
            if (rule.isEmpty() && member.name.endsWith(suffix, Qt::CaseInsensitive))
                rule = QStringLiteral("no name ending in %1").arg(suffix);
        QString problem;
        if (!rule.isEmpty()) {
            problem = QStringLiteral("the name of %1 breaks the rule \"%2\"").arg(member.name, rule);
        } else if (member.path.isEmpty()) {
            // The 0 tells libzip not to free the buffer. It keeps only the pointer, so members
            // must stay alive and unchanged until zip_close has run.
            data = zip_source_buffer(archive.get(), member.data.constData(), zip_uint64_t(member.data.size()),
                                     0);
        } else {
            // The trial open finds an unreadable file now, while it can still be counted and named
            // with the others; otherwise it would come up only as a failure of zip_close.
            QFile probe(member.path);
            if (probe.open(QIODevice::ReadOnly))
                data = zip_source_file(archive.get(), QFile::encodeName(member.path).constData(), 0, -1);
            else
                problem = QStringLiteral("%1 could not be read (%2)").arg(member.name, probe.errorString());
        }
        zip_int64_t index = -1;
        if (data) {
            // With ZIP_FL_OVERWRITE a later member of the same name replaces the earlier one
            // instead of failing.
            index = zip_file_add(archive.get(), member.name.toUtf8().constData(), data,
                                 ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) {
                // zip_file_add takes over the source only when it succeeds; after a failure it
                // still belongs to this code and must be freed.
                zip_source_free(data);
                problem = QStringLiteral("%1 could not be added (%2)")
                              .arg(member.name,
                                   QString::fromUtf8(zip_error_strerror(zip_get_error(archive.get()))));
            }
        }
        if (index < 0) {
            // The loop carries on after a bad member so that the message can give the full number,
            // while the entry and reason of the first one are kept.
            ++report.filesSkipped;
            report.bytesSkipped += member.path.isEmpty() ? member.data.size() : QFileInfo(member.path).size();
            if (report.entry.isEmpty()) {
                report.entry = member.name;
                firstProblem = problem;
            }
            continue;
        }
        // Stores mode 0644 as a regular file in the upper 16 bits, the half in which checkEntries
        // looks for the file type.
        zip_file_set_external_attributes(archive.get(), zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         (UnixRegular | 0644u) << 16);
        // zlib's own default level, as Info-ZIP uses: libzip would take the slowest.
        zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, DeflateLevel);
    }
    // One missing member is enough to give up the whole archive. It is discarded before zip_close,
    // so nothing has been packed and the old target stays as it was.
    if (report.filesSkipped > 0) {
        archive.reset();
        QFile::remove(draft);
        report.result = ZipReport::Result::Failed;
        report.message = QStringLiteral("%1 of %2 files could not go into the archive; the first: %3.")
                             .arg(report.filesSkipped)
                             .arg(report.filesTotal)
                             .arg(firstProblem);
        return report;
    }

    if (m_progress) {
        // libzip reports a fraction from 0 to 1, in steps of about one hundredth, and the callback
        // turns it into bytes: 0.25 of 8000 bytes gives 2000. It runs during zip_close, by which
        // time m_progressTotal has been set.
        zip_register_progress_callback_with_state(
            archive.get(), 0.01,
            [](zip_t*, double fraction, void* state) {
                auto* self = static_cast<ZipArchive*>(state);
                self->m_progress(qint64(fraction * double(self->m_progressTotal)), self->m_progressTotal);
            },
            nullptr, this);
        m_progressTotal = report.bytesTotal;
    }
    // The packing itself happens here. When zip_close fails the archive still exists and has to be
    // discarded; when it succeeds the handle is gone, and a second release would free it twice.
    if (zip_close(archive.get()) != 0) {
        QString why = QString::fromUtf8(zip_error_strerror(zip_get_error(archive.get())));
        // libzip reads the files only now: name the one it could not open.
        for (const Member& member : members) {
            QFile probe(member.path);
            if (!member.path.isEmpty() && !probe.open(QIODevice::ReadOnly)) {
                why += QStringLiteral(" (%1: %2)").arg(member.name, probe.errorString());
                report.entry = member.name;
                break;
            }
        }
        archive.reset();
        QFile::remove(draft);
        return failure(report, QString(),
                       QStringLiteral("The archive %1 could not be written: %2.").arg(target, why));
    }
    (void)archive.release(); // zip_close freed it
    // The draft must be flushed before it takes the place of the old archive, which is the only
    // good copy until then.
    if (!flushPath(draft)) {
        QFile::remove(draft);
        return failure(report, QString(), QStringLiteral("The archive %1 could not be flushed.").arg(target));
    }
    try {
        store::RawFile::replaceFile(draft, target);
    } catch (const store::StoreError& error) {
        QFile::remove(draft);
        return failure(report, QString(),
                       QStringLiteral("The archive %1 could not be put in place: %2.")
                           .arg(target, QString::fromUtf8(error.what())));
    }
    report.filesProcessed = report.filesTotal;
    report.bytesProcessed = report.bytesTotal;
    report.bytesOutput = QFileInfo(target).size();
    // The ratio is the share saved in percent: 1000 bytes packed into 250 give 100 - 25 = 75.
    // Small inputs can grow through the zip headers, and 1100 bytes out of 1000 would give -10,
    // which is raised to 0. An input of no bytes is left out to avoid dividing by zero.
    if (report.bytesTotal > 0)
        report.compressionRatio =
            int(std::max<qint64>(0, 100 - report.bytesOutput * 100 / report.bytesTotal));
    return report;
}

// More than a listing: every accepted entry is inflated and its data thrown away, which proves
// size and CRC. This is why unzip can use it as its dry pass. The names are handed over only after
// all entries have passed, so a refused archive adds none.
ZipReport ZipArchive::listZipContents(QStringList* names) const
{
    CheckedArchive opened = openChecked(m_zipFilename, m_rule, m_limits, m_preservePaths);
    if (!opened.ok())
        return opened.report;
    const std::vector<Entry>& entries = opened.entries;
    ZipReport report = opened.report;
    const qint64 total = report.bytesTotal;
    qint64 done = 0;
    for (const Entry& entry : entries) {
        const QString broken = inflateEntry(opened.archive.get(), entry, [&](const char*, qint64 length) {
            done += length;
            if (m_progress)
                m_progress(done, total);
            return true;
        });
        if (!broken.isEmpty())
            return refusal(report, entry.stored, broken);
    }
    if (names) {
        for (const Entry& entry : entries)
            names->append(entry.target);
    }
    report.filesProcessed = report.filesTotal;
    report.bytesProcessed = report.bytesTotal;
    report.bytesOutput = report.bytesTotal;
    return report;
}

namespace {

// Keeps the file at path as kept before a draft takes its place: a second name for the same file
// where the file system allows it, else a copy.
bool keepOld(const QString& path, const QString& kept)
{
    // Both link and QFile::copy fail when the new name exists, so one left by an earlier run has
    // to go first.
    QFile::remove(kept);
#ifndef Q_OS_WIN
    // A hard link costs no copying and leaves path in place, so the old file stays reachable under
    // its own name until the draft replaces it.
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0)
        return true;
#endif
    // Copying would follow the link and keep the contents of its target, so a link is remade as a
    // link.
    if (store::FileNames::isLink(path))
        return QFile::link(QFileInfo(path).symLinkTarget(), kept);
    return QFile::copy(path, kept);
}

// The drafts of an extraction below one folder and the folders made for them: every draft is
// renamed into place once all are written, and whatever is left is removed when it fails. A file a
// draft replaces is kept until all are in place, so that a failure half way puts every file back.
class DraftFiles
{
public:
    explicit DraftFiles(QString base) : m_base(std::move(base)) {}

    // Makes the folder path and the folders above it (below the extraction folder) that are
    // missing; a folder there that is a link is never written through.
    bool makeFolder(const QString& path, QString* why)
    {
        // Folders newly made are collected in m_createdFolders, which lets undo remove them
        // without touching those that were there before.
        return store::FileNames::makeFolder(m_base, path, why, &m_createdFolders);
    }

    // The draft of the file at path, for the entry stored as entry.
    QString add(const QString& path, const QString& entry)
    {
        // The draft is recorded before the caller creates it, so undo also covers one that was
        // only partly written. m_entries runs in step with m_drafts and gives the name for
        // messages.
        m_drafts.append(ZipArchive::draftName(path));
        m_entries.append(entry);
        return m_drafts.last();
    }

    // Drafts go first, because rmdir removes only empty folders. The folders are taken in reverse
    // order, so one made inside another goes before the outer one; a folder that has gained other
    // files stays.
    void undo()
    {
        for (const QString& draft : std::as_const(m_drafts))
            QFile::remove(draft);
        for (auto it = m_createdFolders.crbegin(); it != m_createdFolders.crend(); ++it)
            QDir().rmdir(*it);
    }

    // Renames every draft into place; report is returned as failed when one cannot be, after the
    // files already placed are put back as they were.
    ZipReport commit(ZipReport report)
    {
        struct Placed
        {
            QString path;
            QString kept; // the file it replaced, or empty when there was none
        };
        // Lists the files already in place, in order, with what is needed to take each one back.
        QList<Placed> placed;
        for (qsizetype i = 0; i < m_drafts.size(); ++i) {
            const QString& draft = m_drafts.at(i);
            const QString path = draft.chopped(DraftSuffix.size());
            const QString kept = path + KeptSuffix;
            // A link there is kept as the link (a second name for it, never for what it points to).
            const bool replaces = store::FileNames::isLink(path) || QFileInfo(path).isFile();
            try {
                // The old file has to be kept before replaceFile runs, for afterwards there would
                // be nothing left to put back. If it cannot be kept, the exception sends this case
                // down the same path as a failed replacement.
                if (replaces && !keepOld(path, kept))
                    throw store::StoreError(store::StoreError::IoFailure,
                                            QStringLiteral("the file there cannot be kept to put it back"),
                                            path);
                store::RawFile::replaceFile(draft, path);
                placed.append({path, replaces ? kept : QString()});
            } catch (const store::StoreError& error) {
                // This file is not yet in placed, so the loop below does not deal with it; its
                // kept name is dropped here.
                if (replaces)
                    QFile::remove(kept);
                const QString entry = m_entries.at(i);
                // Drafts before i have already been renamed, so only the rest are left for undo: a
                // failure at the third of five (i = 2) leaves drafts 2, 3 and 4.
                m_drafts = m_drafts.mid(i);
                QStringList stay;
                // Goes backwards through the placed files. One that replaced nothing is removed,
                // any other gets its kept file back.
                for (auto it = placed.crbegin(); it != placed.crend(); ++it) {
                    const bool back = it->kept.isEmpty()
                                          ? QFile::remove(it->path)
                                          : std::rename(QFile::encodeName(it->kept).constData(),
                                                        QFile::encodeName(it->path).constData()) == 0;
                    // A file that cannot be put back does not stop the others. The loop runs
                    // backwards, so prepend lists the names in their original order.
                    if (!back)
                        stay.prepend(QDir::toNativeSeparators(it->path));
                }
                undo();
                return failure(report, entry,
                               QStringLiteral("%1 could not be put in place: %2. %3")
                                   .arg(entry, QString::fromUtf8(error.what()),
                                        stay.isEmpty()
                                            ? QStringLiteral("Every file before it was put back as it was.")
                                            : QStringLiteral("These files could not be put back and are "
                                                             "installed: %1.")
                                                  .arg(stay.join(QStringLiteral(", ")))));
            }
        }
        // The kept files are removed only once every draft is in place; until then any of them may
        // be needed to go back.
        for (const Placed& p : std::as_const(placed))
            if (!p.kept.isEmpty())
                QFile::remove(p.kept);
        report.filesProcessed = report.filesTotal;
        report.bytesProcessed = report.bytesTotal;
        report.bytesOutput = report.bytesTotal;
        return report;
    }

private:
    QString m_base;
    QStringList m_createdFolders;
    QStringList m_drafts;
    QStringList m_entries;
};

// An empty folder name stands for the current folder.
QString absoluteFolder(const QString& folder)
{
    return QFileInfo(folder.isEmpty() ? QDir::currentPath() : folder).absoluteFilePath();
}

} // namespace

ZipReport ZipArchive::unzip()
{
    // The dry pass proves every entry before the first byte is written.
    const Progress progress = m_progress;
    ZipReport checked;
    {
        // listZipContents reports through m_progress, so that is swapped for the length of the dry
        // pass and then restored. Each pass takes half of the scale: for 100 bytes the dry pass
        // reports 0 to 100 of 200 and the writing 100 to 200.
        m_progress =
            progress ? Progress([&](qint64 done, qint64 total) { progress(done, 2 * total); }) : Progress();
        checked = listZipContents();
        m_progress = progress;
    }
    if (checked.result != ZipReport::Result::Ok)
        return checked;

    // The dry pass closed its own handle, so the archive is opened and its directory checked
    // again; entries and data below both come from this handle.
    CheckedArchive opened = openChecked(m_zipFilename, m_rule, m_limits, m_preservePaths);
    if (!opened.ok())
        return opened.report;
    const std::vector<Entry>& entries = opened.entries;
    ZipReport report = opened.report;

    const QString folder = absoluteFolder(m_unzipToFolder);
    DraftFiles drafts(folder);
    const qint64 total = report.bytesTotal;
    qint64 done = 0;
    for (const Entry& entry : entries) {
        const QString path = folder + u'/' + entry.target;
        QString why;
        // makeFolder also refuses to write through a linked folder, so it runs for every entry
        // before its draft is opened.
        if (!drafts.makeFolder(QFileInfo(path).absolutePath(), &why)) {
            drafts.undo();
            return failure(report, entry.stored,
                           QStringLiteral("The folder for %1 cannot be made: %2.").arg(entry.stored, why));
        }
        const QString draft = drafts.add(path, entry.stored);
        QFile out(draft);
        // Truncate takes over a draft left by an earlier run. Without a buffer a full disk shows
        // at the write that hits it, so the sink can stop there.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            drafts.undo();
            return failure(report, entry.stored,
                           QStringLiteral("%1 cannot be written: %2.").arg(draft, out.errorString()));
        }
        const QString broken =
            inflateEntry(opened.archive.get(), entry, [&](const char* data, qint64 length) {
                if (out.write(data, length) != length)
                    return false;
                done += length;
                if (m_progress)
                    m_progress(total + done, 2 * total);
                return true;
            });
        // Each draft is flushed while still open, so commit renames only files whose data has been
        // handed on successfully.
        if (!broken.isEmpty() || !flushFile(out)) {
            // The sink stops only on a write the disk refused.
            QString failed = out.error() != QFileDevice::NoError ? out.errorString() : broken;
            if (failed.isEmpty() || failed == SinkStopped)
                failed = QStringLiteral("the disk refused the data (it may be full)");
            // Windows does not remove a file that is still open, so it is closed before undo
            // deletes the drafts.
            out.close();
            drafts.undo();
            return failure(report, entry.stored,
                           QStringLiteral("%1 could not be extracted: %2.").arg(entry.stored, failed));
        }
        out.close();
    }
    return drafts.commit(report);
}

// Reads the data only once: each chunk goes to the scratch folder and to sink, and verify then
// decides which files to install. Until verify has agreed nothing is written below the extraction
// folder. sink may be empty, and without verify every entry is installed.
ZipReport ZipArchive::unzipVerified(const Sink& sink, const Verify& verify) const
{
    CheckedArchive opened = openChecked(m_zipFilename, m_rule, m_limits, m_preservePaths);
    if (!opened.ok())
        return opened.report;
    const std::vector<Entry>& entries = opened.entries;
    ZipReport report = opened.report;
    // Private to this user (0700) and removed with everything in it when the call ends.
    const QTemporaryDir scratch(QDir::temp().filePath(QStringLiteral("vornella-unzip-XXXXXX")));
    if (!scratch.isValid())
        return failure(report, QString(),
                       QStringLiteral("No scratch folder can be made in %1: %2.")
                           .arg(QDir::tempPath(), scratch.errorString()));

    const qint64 total = report.bytesTotal;
    qint64 done = 0;
    for (const Entry& entry : entries) {
        const QString path = scratch.filePath(entry.target);
        QFile out(path);
        // NewOnly fails if the file already exists. Targets are unique even without regard to
        // case, so an existing file here would not be one of this archive's own.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
            !out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return failure(
                report, entry.stored,
                QStringLiteral("%1 could not be extracted: %2.").arg(entry.stored, out.errorString()));
        QString rule;
        // inflateEntry returns SinkStopped both when the disk refuses a write and when the
        // caller's sink objects; this flag tells the two apart.
        bool written = true;
        const QString broken =
            inflateEntry(opened.archive.get(), entry, [&](const char* data, qint64 length) {
                if (out.write(data, length) != length) {
                    written = false;
                    return false;
                }
                done += length;
                if (m_progress)
                    m_progress(done, total);
                return !sink || sink(entry.target, data, length, &rule);
            });
        if (!written)
            return failure(
                report, entry.stored,
                QStringLiteral("%1 could not be extracted: %2.").arg(entry.stored, out.errorString()));
        // A sink that stops without naming a rule ends the call as failed; only a named rule, or
        // one broken in inflateEntry, makes it a refusal below.
        if (rule.isEmpty() && broken == SinkStopped)
            return failure(
                report, entry.stored,
                QStringLiteral("%1 could not be extracted: the disk refused the data (it may be full).")
                    .arg(entry.stored));
        if (!broken.isEmpty())
            return refusal(report, entry.stored, rule.isEmpty() ? broken : rule);
        // inflateEntry makes no sink call for an entry without data, so the sink is called once
        // here with a length of 0. A caller that keeps a sum or a list for each file thus sees the
        // empty ones too.
        if (sink && entry.size == 0 && !sink(entry.target, nullptr, 0, &rule))
            return refusal(report, entry.stored, rule);
    }

    QStringList install;
    if (verify) {
        const ZipReport verified = verify(&install);
        // A rejection by verify is returned just as it gave it. The scratch folder goes with the
        // call, and the extraction folder has not been touched.
        if (verified.result != ZipReport::Result::Ok)
            return verified;
    } else {
        for (const Entry& entry : entries)
            install.append(entry.target);
    }

    // The pointers lead into entries, which must not change while this map is in use.
    std::map<QString, const Entry*> byTarget;
    for (const Entry& entry : entries)
        byTarget[entry.target] = &entry;
    // Counts afresh, since verify may choose fewer files than the archive holds: 3 names out of 5
    // entries give a total of 3.
    ZipReport placed;
    for (const QString& name : std::as_const(install)) {
        const auto found = byTarget.find(name);
        // All names are looked up before the first folder is made, so an unknown one needs no
        // undoing.
        if (found == byTarget.end())
            return failure(placed, name, QStringLiteral("%1 is not in the archive.").arg(name));
        ++placed.filesTotal;
        placed.bytesTotal += found->second->size;
    }
    const QString folder = absoluteFolder(m_unzipToFolder);
    DraftFiles drafts(folder);
    for (const QString& name : std::as_const(install)) {
        const QString& stored = byTarget.at(name)->stored;
        const QString path = folder + u'/' + name;
        QString why;
        if (!drafts.makeFolder(QFileInfo(path).absolutePath(), &why)) {
            drafts.undo();
            return failure(placed, stored,
                           QStringLiteral("The folder for %1 cannot be made: %2.").arg(stored, why));
        }
        // A rename when the scratch folder shares the file system, else a copy.
        const QString draft = drafts.add(path, stored);
        // QFile::rename does not replace an existing file, so a draft left by an earlier run would
        // make the move fail.
        QFile::remove(draft);
        QFile from(scratch.filePath(name));
        // The scratch file was never flushed, so the draft is flushed here, after the move and
        // before commit gives it its final name.
        if (!from.rename(draft) || !flushPath(draft)) {
            const QString failed = from.errorString();
            drafts.undo();
            return failure(placed, stored,
                           QStringLiteral("%1 could not be extracted: %2.").arg(stored, failed));
        }
    }
    return drafts.commit(placed);
}

} // namespace vornella::exchange
