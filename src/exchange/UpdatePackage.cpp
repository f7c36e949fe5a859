/*
 * Makes signed update packages, installs them and does the work that follows an update. pack lists
 * each file's hash, size and mode in a manifest and signs that manifest; install sums the entries
 * as they are extracted, then checks signature, manifest and sums in that order before a file is
 * put in place. The package's number is stored in the settings file after a complete install and
 * compared at the next one, so an equal or lower number is refused. The list of files that install
 * fills in tells runUpdateStep whether this package brought a program to run.
 */
#include "exchange/UpdatePackage.h"

#include "core/ProgramOptions.h"
#include "exchange/EntryName.h"
#include "store/FileNames.h"
#include "store/Session.h"
#include "store/Table.h"

#include <map>
#include <memory>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <sodium.h>

#ifndef VORNELLA_UPDATE_PUBLIC_KEY
#define VORNELLA_UPDATE_PUBLIC_KEY ""
#endif

namespace vornella::exchange {

namespace {

// 1048576 bytes, applied to the manifest and to the signature separately.
constexpr qint64 MaxManifestSize = 1 << 20;
// The first manifests carried no sequence number: they count as number 0.
const QByteArray ManifestHeaderWithoutSequence = "VORNELLA UPDATE MANIFEST 1";
const QByteArray ManifestHeader = "VORNELLA UPDATE MANIFEST 2";
// The space at the end belongs to the key: "SEQUENCE 42" with these nine characters cut off leaves
// "42", which is read as the number.
const QByteArray SequenceKey = "SEQUENCE ";
// Where the number of the last package installed is kept: VORNELLA.INI, which no package writes.
const QString InstalledKey = QStringLiteral("Update/Installed");

bool sodiumReady()
{
    // sodium_init gives 0 the first time, 1 when the library is already running and a negative
    // value on failure, so it may be called before each use.
    return sodium_init() >= 0;
}

// One row of the manifest: hash, size, mode and path, with one space between them.
struct ManifestLine
{
    QByteArray sha256; // hex
    qint64 size = 0;
    // The digits as they are written, read as a decimal number and not as octal. It is only
    // compared with 644 and 755, never handed to the system as a mode.
    int mode = 644;
    QString path;
};

ZipReport refusedPackage(const QString& entry, const QString& message)
{
    return ZipReport::stopped(ZipReport::Result::Refused, entry, message);
}

// What a package may not write: the coach's data and settings. The data folder, every table with
// its memo and index files wherever it lies, and the settings files of the installation folder.
QString notAProgramFile(const QString& path)
{
    // Only the first part of the path counts: "data/notes.txt" is refused here,
    // "docs/data/notes.txt" is not.
    if (path.section(u'/', 0, 0).compare(QStringLiteral("DATA"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("no file of the data folder");
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix == u"DBF" || suffix == u"FPT" || suffix == u"DBT" || suffix == u"CDX")
        return QStringLiteral("no table, memo or index file");
    // A path without a slash lies directly in the installation folder; a PORTS.INI in a folder
    // below it is not a settings file in this sense.
    if (!path.contains(u'/') && (path.compare(core::ProgramOptions::fileName(), Qt::CaseInsensitive) == 0 ||
                                 path.compare(QStringLiteral("PORTS.INI"), Qt::CaseInsensitive) == 0))
        return QStringLiteral("no settings file of the installation");
    return QString();
}

struct Manifest
{
    qint64 sequence = 0;
    QList<ManifestLine> lines;
};

// The manifest's number and lines, or the reason it is unusable in *problem (with the path it
// concerns).
Manifest parseManifest(const QByteArray& manifest, QString* problem, QString* entry)
{
    Manifest parsed;
    QList<ManifestLine>& lines = parsed.lines;
    // The line end after the last row yields one empty part, which is dropped. An empty row
    // anywhere else has too few fields and makes the manifest unusable.
    QList<QByteArray> rows = manifest.split('\n');
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    // Index of the first file row: 1 after the header without a number, 2 when a sequence row
    // follows the header.
    qsizetype first = 1;
    if (!rows.isEmpty() && rows.first() == ManifestHeader) {
        bool ok = false;
        if (rows.size() >= 2 && rows.at(1).startsWith(SequenceKey))
            parsed.sequence = rows.at(1).mid(SequenceKey.size()).toLongLong(&ok);
        // A missing row, a wrong key and a text that is no number all leave ok false. Negative
        // numbers are refused too, since lastInstalled uses -1 for "none installed".
        if (!ok || parsed.sequence < 0) {
            *problem = QStringLiteral("Line 2 of the package's manifest gives no sequence number.");
            return {};
        }
        first = 2;
    } else if (rows.isEmpty() || rows.first() != ManifestHeaderWithoutSequence) {
        *problem = QStringLiteral("The package's manifest is not one this program reads.");
        return {};
    }
    QSet<QString> seen;
    for (qsizetype i = first; i < rows.size(); ++i) {
        const QByteArray& row = rows.at(i);
        const QList<QByteArray> parts = row.split(' ');
        ManifestLine line;
        bool sizeOk = false;
        if (parts.size() >= 4) {
            line.sha256 = parts.at(0);
            line.size = parts.at(1).toLongLong(&sizeOk);
            line.mode = parts.at(2).toInt();
            // The path is cut from the row and not taken from parts, as it may hold spaces itself.
            // With a hash of 64 characters, the size "120" and the mode "644" it starts at 64 + 3
            // + 3 + 3 = 73.
            line.path =
                QString::fromUtf8(row.mid(parts.at(0).size() + parts.at(1).size() + parts.at(2).size() + 3));
        }
        // A row of fewer than four fields never sets sizeOk, so it is caught here as well.
        if (!sizeOk || line.sha256.size() != 64 || (line.mode != 644 && line.mode != 755)) {
            *problem = QStringLiteral("Line %1 of the package's manifest cannot be read.").arg(i + 1);
            return {};
        }
        // The entry is set before the checks on the path, so that a refusal can name the file it
        // concerns; it is cleared again once all rows have passed.
        const EntryName name = EntryName::check(line.path);
        *entry = line.path;
        if (!name.problem.isEmpty() || name.directory) {
            *problem =
                QStringLiteral("The package's file \"%1\" is refused: %2.")
                    .arg(line.path, name.problem.isEmpty() ? QStringLiteral("no folder") : name.problem);
            return {};
        }
        // A package brings program files: the coach's library and settings are never among them.
        if (const QString rule = notAProgramFile(name.normalized); !rule.isEmpty()) {
            *problem = QStringLiteral("The package's file \"%1\" is refused: %2.").arg(line.path, rule);
            return {};
        }
        // Names that differ only in case count as the same file, so "Bin/Tool" and "bin/tool"
        // cannot both be listed. The manifest and the signature cannot list themselves either.
        const QString key = name.normalized.toCaseFolded();
        if (seen.contains(key) || key == UpdatePackage::manifestName().toCaseFolded() ||
            key == UpdatePackage::signatureName().toCaseFolded()) {
            *problem = QStringLiteral("The package's file \"%1\" is named twice.").arg(line.path);
            return {};
        }
        seen.insert(key);
        // From here on the normalized path is the one used, both to find the entry's sum and to
        // set the installed file's permissions.
        line.path = name.normalized;
        lines.append(line);
    }
    entry->clear();
    return parsed;
}

} // namespace

bool UpdatePackage::isPackageName(const QString& fileName)
{
    return fileName.compare(packageName(), Qt::CaseInsensitive) == 0;
}

// When libsodium cannot start, the pair comes back without keys, so a caller has to look at the
// sizes before using it.
UpdatePackage::KeyPair UpdatePackage::makeKeyPair()
{
    KeyPair pair;
    if (!sodiumReady())
        return pair;
    pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

QByteArray UpdatePackage::builtInPublicKey()
{
    return QByteArray::fromBase64(QByteArrayLiteral(VORNELLA_UPDATE_PUBLIC_KEY));
}

// The key to check packages with: the one in the settings file if there is one, otherwise the
// built-in one. A setting that cannot be decoded gives an empty key and a message rather than the
// built-in key, and install refuses an empty key for its size.
QByteArray UpdatePackage::trustedPublicKey(const QString& mainDir, QString* error)
{
    const QString ini = core::ProgramOptions::path(mainDir);
    const QString setting =
        QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Update/PublicKey")).toString();
    if (setting.isEmpty())
        return builtInPublicKey();
    // The strict option turns a stray character into an error; without it such characters are
    // skipped and a mistyped key could pass as another one. Blanks around the setting are allowed.
    const auto decoded =
        QByteArray::fromBase64Encoding(setting.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_PUBLICKEYBYTES) {
        if (error)
            *error = QStringLiteral("PublicKey under [Update] in %1 is no public key (32 bytes in base64).")
                         .arg(QDir::toNativeSeparators(ini));
        return {};
    }
    return decoded.decoded;
}

ZipReport UpdatePackage::pack(const QByteArray& secretKey, const QString& folder, const QString& out,
                              qint64 sequence)
{
    if (!sodiumReady() || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return refusedPackage(QString(), QStringLiteral("The key is no secret key (64 bytes in base64)."));
    const QString base = QDir(folder).absolutePath();
    const QString own = QFileInfo(out).absoluteFilePath();
    QStringList paths;
    // Hidden files go into the package, links do not.
    QDirIterator it(base, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The package may be written into the very folder it is made from; neither it nor its
        // draft may become a member of itself.
        if (path == own || path == ZipArchive::draftName(own))
            continue;
        paths.append(path);
    }
    // The iterator promises no order; sorting gives the same files the same order in each
    // manifest.
    paths.sort();
    // Without a given number the clock supplies one in seconds, so a package made a minute later
    // is numbered 60 higher.
    if (sequence < 0)
        sequence = QDateTime::currentSecsSinceEpoch();
    QByteArray manifest = ManifestHeader + '\n' + SequenceKey + QByteArray::number(sequence) + '\n';
    QList<ZipArchive::Member> members;
    for (const QString& path : paths) {
        const QString relative = QDir(base).relativeFilePath(path);
        // Only the two names directly in the base folder clash, as the whole relative path is
        // compared.
        if (relative.compare(manifestName(), Qt::CaseInsensitive) == 0 ||
            relative.compare(signatureName(), Qt::CaseInsensitive) == 0)
            return refusedPackage(relative, QStringLiteral("%1 is the package's own name.").arg(relative));
        if (const QString rule = notAProgramFile(relative); !rule.isEmpty())
            return refusedPackage(relative,
                                  QStringLiteral("%1 cannot go into a package: %2.").arg(relative, rule));
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // One unreadable file ends the packing, as Failed and not as Refused. The archive is
        // written only at the very end, so nothing has been put at out by then.
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
            ZipReport report = refusedPackage(relative, QStringLiteral("%1 cannot be read.").arg(path));
            report.result = ZipReport::Result::Failed;
            return report;
        }
        const bool executable = QFileInfo(path).isExecutable();
        // This must stay the row that parseManifest takes apart: single spaces between the fields,
        // and the path last.
        manifest += hash.result().toHex() + ' ' + QByteArray::number(file.size()) + ' ' +
                    (executable ? "755" : "644") + ' ' + relative.toUtf8() + '\n';
        members.append({relative, path, QByteArray()});
    }
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    // The signature covers the exact bytes of the manifest, which must not change after this. The
    // files are covered through their hashes in it.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(manifest.constData()),
                         static_cast<unsigned long long>(manifest.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    // Each prepend goes to the front, so the manifest becomes the first member, the signature the
    // second, and the files follow.
    members.prepend({signatureName(), QString(), signature.toBase64() + '\n'});
    members.prepend({manifestName(), QString(), manifest});
    ZipArchive zip;
    zip.setZipFilename(out);
    return zip.zipMembers(members);
}

// Installs the package below mainDir. Two callbacks do the checking: keep receives the bytes of
// the entries during extraction, check judges them once they are all there. The list installed may
// be null; otherwise it receives the path of each file put in place.
ZipReport UpdatePackage::install(const QString& mainDir, const QString& package, const QByteArray& publicKey,
                                 QStringList* installed, const ZipArchive::Progress& progress)
{
    if (!sodiumReady())
        return refusedPackage(QString(), QStringLiteral("The signature checker cannot start."));
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return refusedPackage(QString(),
                              QStringLiteral("There is no key to check the package's signature with."));

    // Every entry is inflated once into a private scratch copy and summed as it is written; the
    // manifest and its signature are kept. What is checked below is that copy, and only that copy
    // is installed.
    ZipArchive zip;
    zip.setZipFilename(package);
    zip.setEntryRule(EntryRule::anyName());
    zip.setPreservePaths(true);
    zip.setUnzipToFolder(mainDir);
    zip.setProgress(progress);
    QByteArray manifest;
    QByteArray signature;
    struct Sum
    {
        QString name; // as the archive has it
        // libsodium's SHA-256, about twice as fast here as Qt's on the package's bytes.
        std::unique_ptr<crypto_hash_sha256_state> hash;
        qint64 size = 0;
        // Finishing the sum uses up the hash state, so this may be called only once for an entry.
        QByteArray hex()
        {
            QByteArray digest(crypto_hash_sha256_BYTES, Qt::Uninitialized);
            crypto_hash_sha256_final(hash.get(), reinterpret_cast<unsigned char*>(digest.data()));
            return digest.toHex();
        }
    };
    // Keyed by the case-folded name, so the manifest and the archive may spell a name in different
    // case. Entries still here after the manifest has been gone through are strays.
    std::map<QString, Sum> sums;
    // An entry may arrive in several pieces, so each call adds to what is already there. False
    // means that the entry is not accepted, with the broken limit in *rule.
    const auto keep = [&](const QString& name, const char* data, qint64 length, QString* rule) {
        if (name.compare(manifestName(), Qt::CaseInsensitive) == 0 ||
            name.compare(signatureName(), Qt::CaseInsensitive) == 0) {
            QByteArray& into = name.compare(manifestName(), Qt::CaseInsensitive) == 0 ? manifest : signature;
            into.append(data, length);
            if (into.size() > MaxManifestSize) {
                *rule = QStringLiteral("at most 1 MiB");
                return false;
            }
            return true;
        }
        // The sum is set up even when the piece is empty, so a file of 0 bytes also has a hash and
        // a size to compare.
        Sum& sum = sums[name.toCaseFolded()];
        if (!sum.hash) {
            sum.name = name;
            sum.hash = std::make_unique<crypto_hash_sha256_state>();
            crypto_hash_sha256_init(sum.hash.get());
        }
        if (length > 0)
            crypto_hash_sha256_update(sum.hash.get(), reinterpret_cast<const unsigned char*>(data),
                                      static_cast<unsigned long long>(length));
        sum.size += length;
        return true;
    };

    // Proven before anything is put in place: only the manifest's files are installed, each at its
    // place below the installation.
    QList<ManifestLine> lines;
    qint64 sequence = 0;
    const qint64 last = lastInstalled(mainDir);
    // The signature comes first, so that the manifest is parsed only after its bytes have proved
    // to be signed. Each refusal returns at once, and lines and sequence are handed to the code
    // below.
    const auto check = [&](QStringList* paths) {
        if (manifest.isEmpty() || signature.isEmpty())
            return refusedPackage(QString(),
                                  QStringLiteral("The package carries no signed manifest (%1 and %2).")
                                      .arg(manifestName(), signatureName()));
        const QByteArray signatureBytes = QByteArray::fromBase64(signature.trimmed());
        // The length must be tested before the call: libsodium is given a bare pointer and reads
        // crypto_sign_BYTES from it, however short the array is.
        if (signatureBytes.size() != crypto_sign_BYTES ||
            crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signatureBytes.constData()),
                                        reinterpret_cast<const unsigned char*>(manifest.constData()),
                                        static_cast<unsigned long long>(manifest.size()),
                                        reinterpret_cast<const unsigned char*>(publicKey.constData())) != 0)
            return refusedPackage(QString(), QStringLiteral("The package is not signed by the maker's key."));

        QString problem;
        QString entry;
        const Manifest parsed = parseManifest(manifest, &problem, &entry);
        if (!problem.isEmpty())
            return refusedPackage(entry, problem);
        lines = parsed.lines;
        sequence = parsed.sequence;
        // A package made before the one installed last would take the program back to older files.
        if (last >= 0 && sequence <= last)
            return refusedPackage(
                QString(), QStringLiteral("The package is number %1, not newer than number %2 installed "
                                          "last: it would put older program files back.")
                               .arg(sequence)
                               .arg(last));
        for (const ManifestLine& line : std::as_const(lines)) {
            const auto sum = sums.find(line.path.toCaseFolded());
            if (sum == sums.end())
                return refusedPackage(
                    line.path,
                    QStringLiteral("The package's file \"%1\" is missing from it.").arg(line.path));
            // hex gives lower-case digits, so the manifest's hash is lowered before the two are
            // compared.
            if (sum->second.hex() != line.sha256.toLower() || sum->second.size != line.size)
                return refusedPackage(
                    line.path,
                    QStringLiteral("The package's file \"%1\" does not match its checksum.").arg(line.path));
            paths->append(sum->second.name);
            // Removing the entry serves two checks: a sum is never finished twice, and what
            // remains is what the manifest does not list. With A and B in the manifest and A, B
            // and C in the archive, C remains.
            sums.erase(sum);
        }
        if (!sums.empty()) {
            const QString stray = sums.begin()->first;
            return refusedPackage(
                stray, QStringLiteral("The package's file \"%1\" is not in its signed manifest.").arg(stray));
        }
        return ZipReport();
    };

    const ZipReport report = zip.unzipVerified(keep, check);
    // An incomplete install returns before the number is stored, so the same package can be tried
    // again.
    if (!report.complete())
        return report;
    for (const ManifestLine& line : std::as_const(lines)) {
        const QString path = QDir(mainDir).filePath(line.path);
        // Mode 644: the owner may write, everyone may read. Mode 755 adds the right to run the
        // file. The mode is the one in the signed manifest.
        QFile::Permissions permissions =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (line.mode == 755)
            permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(path, permissions);
        if (installed)
            installed->append(line.path);
    }
    QSettings ini(core::ProgramOptions::path(mainDir), QSettings::IniFormat);
    // Stored only after the files are in place; were it written earlier, an install cut short
    // would make the package count as already installed.
    ini.setValue(InstalledKey, sequence);
    ini.sync();
    return report;
}

// The number of the last package installed, or -1 when the setting is missing or no number. This
// differs from 0, which a package without a sequence row stores: after it another number 0 is
// refused.
qint64 UpdatePackage::lastInstalled(const QString& mainDir)
{
    bool ok = false;
    const qint64 number = QSettings(core::ProgramOptions::path(mainDir), QSettings::IniFormat)
                              .value(InstalledKey)
                              .toLongLong(&ok);
    return ok ? number : -1;
}

// Runs the update program if the package brought one, and waits for it. True with *hasStep false
// means there was nothing to run; on false, *error says why. Both pointers are written through
// without a test, so neither may be null.
bool UpdatePackage::runUpdateStep(const QString& mainDir, const QStringList& installed, bool* hasStep,
                                  QString* error)
{
    // Only the step this package brought runs, from where it was put; one an earlier package left
    // is never run again.
    QString brought;
    // The whole path below the installation is compared, so a file of the same name in another
    // folder does not count as the step.
    for (const QString& path : installed)
        if (path.compare(updateStepName(), Qt::CaseInsensitive) == 0)
            brought = path;
    *hasStep = !brought.isEmpty();
    if (!*hasStep)
        return true;
    const QString step = QDir(mainDir).filePath(brought);
    const QString folder = QFileInfo(step).absolutePath();
    // A link would lead to a program other than the one the package put there.
    if (store::FileNames::isLink(folder) || store::FileNames::isLink(step) || !QFileInfo(step).isFile()) {
        *error =
            QStringLiteral("The update program %1 is not where the package put it, or it is a link; it was "
                           "not run.")
                .arg(QDir::toNativeSeparators(step));
        return false;
    }
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(step, {});
    const bool started = process.waitForStarted();
    // The -1 means no time limit: the caller is held until the program ends.
    if (started)
        process.waitForFinished(-1);
    // Kept in a variable before the file goes, as it is needed for the message below.
    const QString why = process.errorString();
    // The file goes whether the program ran, failed or never started, so a step gets one attempt
    // for each install.
    QFile::remove(step);
    if (!started) {
        *error = QStringLiteral("The update program %1 cannot be started: %2")
                     .arg(QDir::toNativeSeparators(step), why);
        return false;
    }
    // A crash counts as a failure whatever the exit code says.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("The update program %1 failed (exit status %2).")
                     .arg(QDir::toNativeSeparators(step))
                     .arg(process.exitCode());
        return false;
    }
    return true;
}

// Moves the error logs of the folders named in SYSCOM, and that of the data folder, to the trash.
// The paths returned are only those really moved; a log that is absent or cannot be moved is
// passed over without an error.
QStringList UpdatePackage::clearErrorLogs(store::Session& session, const QString& mainDir,
                                          const QString& dataDir)
{
    QStringList logs;
    store::Table& syscom = session.GF(QStringLiteral("0"), QStringLiteral("SYSCOM"), false);
    const int field = syscom.field(QStringLiteral("DIRECTORY"));
    for (syscom.goTop(); !syscom.eof(); syscom.skip()) {
        const QString folder = syscom.value(field).toString().remove(u' ');
        // A folder of the settings is a folder below the installation, never a path elsewhere.
        const QString below = store::FileNames::resolveBelow(mainDir, folder);
        if (folder.isEmpty() || below.isEmpty())
            continue;
        logs.append(store::FileNames::resolve(below, QStringLiteral("ERRORLOG.TXT")));
    }
    // The table is needed only for collecting the paths; syscom refers to the session's table and
    // must not be used after this.
    session.close(QStringLiteral("SYSCOM"));
    logs.append(store::FileNames::resolve(dataDir, QStringLiteral("ERRORLOG.TXT")));
    // The trash lives where the desktop expects it (below the user's data folder), which a user who
    // never had a desktop may lack: it is made first, or the files would land below the working folder.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // If the folder cannot be made, no log is moved and the result is empty. An unknown location
    // does not prevent the attempt.
    const bool trash = dataHome.isEmpty() || QDir().mkpath(dataHome);
    QStringList moved;
    for (const QString& log : std::as_const(logs)) {
        QString inTrash;
        // A folder that SYSCOM names twice gives the same path twice; the second time the file is
        // gone, so it is reported once.
        if (trash && QFileInfo(log).isFile() && QFile::moveToTrash(log, &inTrash))
            moved.append(log);
    }
    return moved;
}

} // namespace vornella::exchange
