/*
 * Holds the three update commands: one makes a key pair, one packs a folder into a signed zip, and
 * one installs such a package. The keys and packages themselves are the work of
 * exchange::UpdatePackage; the code here checks arguments, moves keys to and from Base64 text
 * files and turns results into messages and exit statuses. The secret key file that update-key
 * writes has the form update-pack reads. Installing runs in a fixed order, in which each step
 * starts only when the one before it succeeded.
 */
#include "CliInstallation.h"
#include "CliProgress.h"
#include "exchange/UpdatePackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vornella::cli {

namespace {

using exchange::UpdatePackage;

// Writes one line to a new file. NewOnly makes open fail when the path exists, so a key is not
// overwritten even if it appeared after the caller looked. The permissions are set while the file
// is still empty, before the line goes in.
bool writeLine(const QString& path, const QByteArray& line, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.setPermissions(permissions);
    // One more byte than the line is expected, for the line end: 45 for a line of 44. The flush
    // brings out a write error that buffering would hide until the file closes.
    return file.write(line + '\n') == line.size() + 1 && file.flush();
}

} // namespace

int runUpdateKey(Context& context, const QStringList& args)
{
    if (args.size() != 1)
        return usageError(context, command("update-key"), QStringLiteral("update-key takes one path"));
    const QString key = args.first() + QStringLiteral(".key");
    const QString pub = args.first() + QStringLiteral(".pub");
    // Either file is enough to stop, so a new half never lands beside the half of an older pair.
    if (QFileInfo::exists(key) || QFileInfo::exists(pub)) {
        context.err << "vornella-cli: update-key: " << key << " or " << pub << " exists already" << Qt::endl;
        return 1;
    }
    const UpdatePackage::KeyPair pair = UpdatePackage::makeKeyPair();
    // An empty public key counts as a failed key pair. The tests run from left to right, so the
    // public file is not started when the secret one could not be written.
    if (pair.publicKey.isEmpty() ||
        !writeLine(key, pair.secretKey.toBase64(), QFile::ReadOwner | QFile::WriteOwner) ||
        !writeLine(pub, pair.publicKey.toBase64(),
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther)) {
        context.err << "vornella-cli: update-key: the key files cannot be written" << Qt::endl;
        return 1;
    }
    context.out << pair.publicKey.toBase64() << Qt::endl;
    return 0;
}

int runUpdatePack(Context& context, const QStringList& args)
{
    // update-pack --key KEY [--sequence N] DIR OUT.zip
    QStringList rest = args;
    // Without --sequence the value -1 is handed on to pack; a typed number cannot be negative, so
    // the two cannot be confused.
    qint64 sequence = -1;
    const qsizetype at = rest.indexOf(QStringLiteral("--sequence"));
    if (at >= 0) {
        bool ok = false;
        sequence = at + 1 < rest.size() ? rest.at(at + 1).toLongLong(&ok) : -1;
        if (!ok || sequence < 0)
            return usageError(context, command("update-pack"),
                              QStringLiteral("--sequence takes a whole number, 0 or more"));
        // Taking the option and its number out, wherever they stand, leaves four words in fixed
        // places: --key, KEY, DIR and OUT.zip.
        rest.remove(at, 2);
    }
    if (rest.size() != 4 || rest.at(0) != QLatin1String("--key"))
        return usageError(context, command("update-pack"),
                          QStringLiteral("update-pack needs --key KEY [--sequence N] DIR OUT.zip"));
    QFile keyFile(rest.at(1));
    if (!keyFile.open(QIODevice::ReadOnly)) {
        context.err << "vornella-cli: update-pack: cannot read the key " << rest.at(1) << Qt::endl;
        return 1;
    }
    // Trimming drops the line end that writeLine puts after the Base64 text.
    const QByteArray secretKey = QByteArray::fromBase64(keyFile.readAll().trimmed());
    if (!QFileInfo(rest.at(2)).isDir()) {
        context.err << "vornella-cli: update-pack: there is no folder " << rest.at(2) << Qt::endl;
        return 1;
    }
    const exchange::ZipReport report = UpdatePackage::pack(secretKey, rest.at(2), rest.at(3), sequence);
    if (!report.complete()) {
        context.err << "vornella-cli: update-pack: " << report.message << Qt::endl;
        return 1;
    }
    // Two of the entries processed are not counted as packed files: 12 processed are told as 10.
    context.out << "packed " << report.filesProcessed - 2 << " files, signed, into "
                << QDir::toNativeSeparators(QFileInfo(rest.at(3)).absoluteFilePath()) << Qt::endl;
    return 0;
}

int runUpdate(Context& context, const QStringList& args)
{
    if (args.size() != 1)
        return usageError(context, command("update"), QStringLiteral("update takes one package"));
    const QString package = args.first();
    const QString name = QFileInfo(package).fileName();
    // Just the file name is tested, not its folder, and this comes before the installation is
    // opened.
    if (!UpdatePackage::isPackageName(name)) {
        context.err << "vornella-cli: update: The file " << name << " you selected is not for this sytem"
                    << Qt::endl;
        return 1;
    }
    const std::unique_ptr<CliInstallation> home = CliInstallation::open(context);
    if (!home)
        return 1;
    const QString mainDir = home->installation.mainDir();
    QString keyProblem;
    const QByteArray key = UpdatePackage::trustedPublicKey(mainDir, &keyProblem);
    if (!keyProblem.isEmpty()) {
        context.err << "vornella-cli: update: " << keyProblem << Qt::endl;
        return 1;
    }
    QStringList installed;
    exchange::ZipReport report;
    {
        // The inner block ends the progress display before a message about the result is printed.
        CliProgress progress(context, QStringLiteral("update"));
        report = UpdatePackage::install(mainDir, package, key, &installed,
                                        [&](qint64 done, qint64 total) { progress(done, total); });
    }
    // Refused is told apart from other failures because here nothing was installed, while a
    // failure later on may have touched files.
    if (report.result == exchange::ZipReport::Result::Refused) {
        context.err << "vornella-cli: update: the package was refused, nothing was installed: "
                    << report.message << Qt::endl;
        return 1;
    }
    if (!report.complete()) {
        // The message says what became of the files: put back, or which stay installed.
        context.err << "vornella-cli: update: the update failed: " << report.message << Qt::endl;
        return 1;
    }
    bool hasStep = false;
    QString stepError;
    if (!UpdatePackage::runUpdateStep(mainDir, installed, &hasStep, &stepError)) {
        context.err << "vornella-cli: update: " << stepError << Qt::endl;
        return 1;
    }
    // The error logs are cleared last, so an update that fails earlier leaves them in place.
    const QStringList logs =
        UpdatePackage::clearErrorLogs(home->session, mainDir, home->installation.dataDir());
    context.out << "installed " << installed.size() << " files from " << QDir::toNativeSeparators(package)
                << (hasStep ? ", ran the update step" : "") << ", moved " << logs.size()
                << " error logs to the trash" << Qt::endl;
    return 0;
}

} // namespace vornella::cli
