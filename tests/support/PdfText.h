#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The text of a PDF file as pdftotext reads it back, page by page (page 0: every page), each line
// with its runs of blanks squeezed so that columns read as words, blank lines left out. A PDF whose
// fonts are missing reads back as nothing.
inline QStringList pdfLines(const QString& path, int page = 0)
{
    QStringList args{"-layout"};
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    QProcess p;
    p.start("pdftotext", args << path << "-");
    p.waitForFinished(60000);
    QStringList lines;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (!l.trimmed().isEmpty())
            lines << l.simplified();
    return lines;
}
