#pragma once

#include "exchange/ZipArchive.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vornella::store {
class Session;
}

namespace vornella::exchange {

// The program update package VN2UPDATE.zip: the new files at their paths below the installation
// folder, a manifest VN2UPDATE.MANIFEST naming each with its SHA-256 sum, size and mode, and the
// manifest's Ed25519 signature VN2UPDATE.SIG (base64) made with the maker's key. A package is
// installed only when the signature holds for the trusted key and every file matches the
// manifest; anything else is refused and nothing is written.
//
// Manifest lines: "VORNELLA UPDATE MANIFEST 2", "SEQUENCE <n>", then one line a file:
// "<sha256 hex> <size> <mode 644|755> <path>", '/' between folders. A package whose number is not
// above the last one installed (kept as Installed under [Update] in VORNELLA.INI) is refused, so an
// older package cannot be replayed; a manifest of the first kind ("... MANIFEST 1", no number)
// counts as number 0. A package brings program files only: nothing of the data folder, no table,
// memo or index file anywhere, neither VORNELLA.INI nor PORTS.INI. Its files are put in place all
// or none: a file that cannot be put in place puts back the ones before it.
class UpdatePackage
{
public:
    static QString packageName() { return QStringLiteral("VN2UPDATE.zip"); }
    static QString manifestName() { return QStringLiteral("VN2UPDATE.MANIFEST"); }
    static QString signatureName() { return QStringLiteral("VN2UPDATE.SIG"); }
    // The package's own update step, run after its files are in place.
    static QString updateStepName() { return QStringLiteral("update/UP0-00"); }
    // The outside program that asks the user to restart, in the installation folder.
    static QString restartProgramName() { return QStringLiteral("CLSUPDATE.EXE"); }

    // The name test: "VN2UPDATE.zip" without regard to case, without folder.
    static bool isPackageName(const QString& fileName);

    struct KeyPair
    {
        QByteArray secretKey; // 64 bytes
        QByteArray publicKey; // 32 bytes
    };
    static KeyPair makeKeyPair();
    // The maker's key built into the program.
    static QByteArray builtInPublicKey();
    // PublicKey=<base64> under [Update] in VORNELLA.INI of mainDir, else the built-in key. error
    // receives why a setting that is there cannot be used (the result is then empty).
    static QByteArray trustedPublicKey(const QString& mainDir, QString* error = nullptr);

    // Packs every file below folder with its manifest, numbered sequence (without one, the
    // seconds since 1970 now), and signature into out.
    static ZipReport pack(const QByteArray& secretKey, const QString& folder, const QString& out,
                          qint64 sequence = -1);

    // Checks the package and installs its files below mainDir; installed receives their paths.
    static ZipReport install(const QString& mainDir, const QString& package, const QByteArray& publicKey,
                             QStringList* installed = nullptr, const ZipArchive::Progress& progress = {});

    // The number of the last package installed, or -1 when none was.
    static qint64 lastInstalled(const QString& mainDir);

    // Runs the update step when the package brought one (installed holds the paths install gave)
    // from the update folder, and removes it afterwards. Returns false with error set when it could
    // not run or failed; hasStep tells whether there was one.
    static bool runUpdateStep(const QString& mainDir, const QStringList& installed, bool* hasStep,
                              QString* error);

    // Moves the error logs to the trash: the one of every system in SYSCOM and the data folder's.
    // Returns the logs moved.
    static QStringList clearErrorLogs(store::Session& session, const QString& mainDir,
                                      const QString& dataDir);
};

} // namespace vornella::exchange
