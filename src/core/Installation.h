#pragma once

#include <QString>
#include <QStringList>

namespace vornella::core {

// The installation folder main_dir and its folders (DATA, TEMP, update, help, GRAPHICS, REPORTS and
// the folder of the error log and the message table). Folder and file names of an existing
// installation are matched without regard to case. A missing installation, or any missing part of
// one, is created on first use: every table, the settings record, a sample library and the pictures.
class Installation
{
public:
    // The folder used when neither --home nor VORNELLA_HOME names one: C:\VORNELLA2\ on Windows,
    // the per-user data folder elsewhere (~/.local/share/vornella2/).
    static QString defaultMainDir();
    // The --home option when given, else VORNELLA_HOME when set, else the default.
    static QString resolveMainDir(const QString& homeOption = QString());

    explicit Installation(const QString& mainDir);

    QString mainDir() const { return m_mainDir; } // with a trailing separator
    QString dataDir() const;                      // DATA, with a trailing separator
    // A folder below main_dir by name (case-insensitive match of an existing one), with a trailing
    // separator.
    QString folder(const QString& name) const;

    // The folder, relative to main_dir, that holds the error log and MESSAGE in a new installation.
    static QString defaultDirectory() { return QStringLiteral("VORNELLA2"); }

    // True when every table the program opens at start-up exists.
    bool isComplete() const;
    // Creates what is missing (nothing is overwritten) and returns a line for each thing created.
    QStringList ensure();

private:
    QString m_mainDir;
};

} // namespace vornella::core
