/*
 * Turns an archive's entry name into a checked path with '/' between folders. Raw bytes are
 * decoded first and then take the same checks as a text name. The first rule broken ends the check
 * with its problem set and normalized left empty, so callers must look at problem before using the
 * path.
 */
#include "exchange/EntryName.h"

#include "store/CodePage.h"

#include <QStringDecoder>
#include <QStringList>

namespace vornella::exchange {

EntryName EntryName::check(const QByteArray& raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8.decode(raw);
    if (utf8.hasError())
        decoded = store::CodePage(0x01).decode(raw.constData(), raw.size());
    return check(decoded);
}

EntryName EntryName::check(const QString& stored)
{
    EntryName name;
    name.stored = stored;
    QString path = stored;
    // Done before the checks, so that a leading '\' counts as absolute and "..\" as a parent
    // folder.
    path.replace(u'\\', u'/');
    if (path.isEmpty()) {
        name.problem = QStringLiteral("an entry needs a name");
        return name;
    }
    if (path.startsWith(u'/')) {
        name.problem = QStringLiteral("no absolute path");
        return name;
    }
    if (path.size() >= 2 && path.at(1) == u':') {
        name.problem = QStringLiteral("no drive letter");
        return name;
    }
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            name.problem = QStringLiteral("no control character in a name");
            return name;
        }
        if (QStringView(u":*?\"<>|").contains(c)) {
            name.problem = QStringLiteral("no character a file name cannot hold (%1)").arg(c);
            return name;
        }
    }
    // Just one separator is taken off: "DATA/" becomes "DATA", while "DATA//" leaves an empty
    // segment that is refused below.
    if (path.endsWith(u'/')) {
        name.directory = true;
        path.chop(1);
    }
    const QStringList segments = path.split(u'/');
    for (const QString& segment : segments) {
        // Whole segments are compared, so a name such as "A..B" passes.
        if (segment == u"..") {
            name.problem = QStringLiteral("no '..' segment");
            return name;
        }
        if (segment.isEmpty() || segment == u".") {
            name.problem = QStringLiteral("no empty or '.' folder name");
            return name;
        }
    }
    name.normalized = path;
    return name;
}

} // namespace vornella::exchange
