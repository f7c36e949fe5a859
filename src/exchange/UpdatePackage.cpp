#include "exchange/UpdatePackage.h"

#include "core/ProgramOptions.h"
#include "exchange/EntryName.h"
#include "store/FileNames.h"
#include "store/Session.h"
#include "store/Table.h"

#include <map>
#include <memory>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <sodium.h>

#ifndef VORNELLA_UPDATE_PUBLIC_KEY
#define VORNELLA_UPDATE_PUBLIC_KEY ""
#endif

namespace vornella::exchange {

namespace {

constexpr qint64 MaxManifestSize = 1 << 20;
const QByteArray ManifestHeader = "VORNELLA UPDATE MANIFEST 1";

bool sodiumReady()
{
    return sodium_init() >= 0;
}

struct ManifestLine
{
    QByteArray sha256; // hex
    qint64 size = 0;
    int mode = 644;
    QString path;
};

ZipReport refusedPackage(const QString& entry, const QString& message)
{
    ZipReport report;
    report.result = ZipReport::Result::Refused;
    report.entry = entry;
    report.message = message;
    return report;
}

// The manifest's lines, or the reason it is unusable in *problem (with the path it concerns).
QList<ManifestLine> parseManifest(const QByteArray& manifest, QString* problem, QString* entry)
{
    QList<ManifestLine> lines;
    QList<QByteArray> rows = manifest.split('\n');
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    if (rows.isEmpty() || rows.first() != ManifestHeader) {
        *problem = QStringLiteral("The package's manifest is not one this program reads.");
        return {};
    }
    QSet<QString> seen;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QByteArray& row = rows.at(i);
        const QList<QByteArray> parts = row.split(' ');
        ManifestLine line;
        bool sizeOk = false;
        if (parts.size() >= 4) {
            line.sha256 = parts.at(0);
            line.size = parts.at(1).toLongLong(&sizeOk);
            line.mode = parts.at(2).toInt();
            line.path =
                QString::fromUtf8(row.mid(parts.at(0).size() + parts.at(1).size() + parts.at(2).size() + 3));
        }
        if (!sizeOk || line.sha256.size() != 64 || (line.mode != 644 && line.mode != 755)) {
            *problem = QStringLiteral("Line %1 of the package's manifest cannot be read.").arg(i + 1);
            return {};
        }
        const EntryName name = EntryName::check(line.path);
        *entry = line.path;
        if (!name.problem.isEmpty() || name.directory) {
            *problem =
                QStringLiteral("The package's file \"%1\" is refused: %2.")
                    .arg(line.path, name.problem.isEmpty() ? QStringLiteral("no folder") : name.problem);
            return {};
        }
        // The coach's library is never a program file.
        if (name.normalized.section(u'/', 0, 0).compare(QStringLiteral("DATA"), Qt::CaseInsensitive) == 0) {
            *problem = QStringLiteral("The package's file \"%1\" is refused: no file of the data folder.")
                           .arg(line.path);
            return {};
        }
        const QString key = name.normalized.toCaseFolded();
        if (seen.contains(key) || key == UpdatePackage::manifestName().toCaseFolded() ||
            key == UpdatePackage::signatureName().toCaseFolded()) {
            *problem = QStringLiteral("The package's file \"%1\" is named twice.").arg(line.path);
            return {};
        }
        seen.insert(key);
        line.path = name.normalized;
        lines.append(line);
    }
    entry->clear();
    return lines;
}

} // namespace

bool UpdatePackage::isPackageName(const QString& fileName)
{
    return fileName.compare(packageName(), Qt::CaseInsensitive) == 0;
}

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

QByteArray UpdatePackage::trustedPublicKey(const QString& mainDir, QString* error)
{
    const QString ini = core::ProgramOptions::path(mainDir);
    const QString setting =
        QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Update/PublicKey")).toString();
    if (setting.isEmpty())
        return builtInPublicKey();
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

ZipReport UpdatePackage::pack(const QByteArray& secretKey, const QString& folder, const QString& out)
{
    if (!sodiumReady() || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return refusedPackage(QString(), QStringLiteral("The key is no secret key (64 bytes in base64)."));
    const QString base = QDir(folder).absolutePath();
    const QString own = QFileInfo(out).absoluteFilePath();
    QStringList paths;
    QDirIterator it(base, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path == own || path == ZipArchive::draftName(own))
            continue;
        paths.append(path);
    }
    paths.sort();
    QByteArray manifest = ManifestHeader + '\n';
    QList<ZipArchive::Member> members;
    for (const QString& path : paths) {
        const QString relative = QDir(base).relativeFilePath(path);
        if (relative.compare(manifestName(), Qt::CaseInsensitive) == 0 ||
            relative.compare(signatureName(), Qt::CaseInsensitive) == 0)
            return refusedPackage(relative, QStringLiteral("%1 is the package's own name.").arg(relative));
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
            ZipReport report = refusedPackage(relative, QStringLiteral("%1 cannot be read.").arg(path));
            report.result = ZipReport::Result::Failed;
            return report;
        }
        const bool executable = QFileInfo(path).isExecutable();
        manifest += hash.result().toHex() + ' ' + QByteArray::number(file.size()) + ' ' +
                    (executable ? "755" : "644") + ' ' + relative.toUtf8() + '\n';
        members.append({relative, path, QByteArray()});
    }
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(manifest.constData()),
                         static_cast<unsigned long long>(manifest.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    members.prepend({signatureName(), QString(), signature.toBase64() + '\n'});
    members.prepend({manifestName(), QString(), manifest});
    ZipArchive zip;
    zip.setZipFilename(out);
    return zip.zipMembers(members);
}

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
        QByteArray hex()
        {
            QByteArray digest(crypto_hash_sha256_BYTES, Qt::Uninitialized);
            crypto_hash_sha256_final(hash.get(), reinterpret_cast<unsigned char*>(digest.data()));
            return digest.toHex();
        }
    };
    std::map<QString, Sum> sums;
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
    const auto check = [&](QStringList* paths) {
        if (manifest.isEmpty() || signature.isEmpty())
            return refusedPackage(QString(),
                                  QStringLiteral("The package carries no signed manifest (%1 and %2).")
                                      .arg(manifestName(), signatureName()));
        const QByteArray signatureBytes = QByteArray::fromBase64(signature.trimmed());
        if (signatureBytes.size() != crypto_sign_BYTES ||
            crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signatureBytes.constData()),
                                        reinterpret_cast<const unsigned char*>(manifest.constData()),
                                        static_cast<unsigned long long>(manifest.size()),
                                        reinterpret_cast<const unsigned char*>(publicKey.constData())) != 0)
            return refusedPackage(QString(), QStringLiteral("The package is not signed by the maker's key."));

        QString problem;
        QString entry;
        lines = parseManifest(manifest, &problem, &entry);
        if (!problem.isEmpty())
            return refusedPackage(entry, problem);
        for (const ManifestLine& line : std::as_const(lines)) {
            const auto sum = sums.find(line.path.toCaseFolded());
            if (sum == sums.end())
                return refusedPackage(
                    line.path,
                    QStringLiteral("The package's file \"%1\" is missing from it.").arg(line.path));
            if (sum->second.hex() != line.sha256.toLower() || sum->second.size != line.size)
                return refusedPackage(
                    line.path,
                    QStringLiteral("The package's file \"%1\" does not match its checksum.").arg(line.path));
            paths->append(sum->second.name);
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
    if (!report.complete())
        return report;
    for (const ManifestLine& line : std::as_const(lines)) {
        const QString path = QDir(mainDir).filePath(line.path);
        QFile::Permissions permissions =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (line.mode == 755)
            permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(path, permissions);
        if (installed)
            installed->append(line.path);
    }
    return report;
}

bool UpdatePackage::runUpdateStep(const QString& mainDir, bool* hasStep, QString* error)
{
    const QString step = store::FileNames::resolvePath(mainDir, updateStepName());
    *hasStep = QFileInfo(step).isFile();
    if (!*hasStep)
        return true;
    QProcess process;
    process.setWorkingDirectory(QFileInfo(step).absolutePath());
    process.start(step, {});
    if (!process.waitForStarted()) {
        *error = QStringLiteral("The update program %1 cannot be started: %2")
                     .arg(QDir::toNativeSeparators(step), process.errorString());
        return false;
    }
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("The update program %1 failed (exit status %2).")
                     .arg(QDir::toNativeSeparators(step))
                     .arg(process.exitCode());
        return false;
    }
    return true;
}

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
    session.close(QStringLiteral("SYSCOM"));
    logs.append(store::FileNames::resolve(dataDir, QStringLiteral("ERRORLOG.TXT")));
    QStringList moved;
    for (const QString& log : std::as_const(logs)) {
        if (QFileInfo(log).isFile() && QFile::moveToTrash(log))
            moved.append(log);
    }
    return moved;
}

} // namespace vornella::exchange
