/*
 * Decides by wildcard which archive entries an extraction takes. A rule accepts a name as soon as
 * one of its patterns matches, and a rule without patterns accepts none. Names are expected with
 * '/' between folders, as EntryName normalizes them.
 */
#include "exchange/EntryRule.h"

namespace vornella::exchange {

namespace {

// Matches the rest of pattern from p against the rest of name from n, calling itself for what
// follows a star.
bool matchFrom(const QString& pattern, qsizetype p, const QString& name, qsizetype n)
{
    while (p < pattern.size()) {
        const QChar c = pattern.at(p);
        if (c == u'*') {
            // Try every length of the star's match that stays within one folder.
            for (qsizetype k = n; k <= name.size(); ++k) {
                if (matchFrom(pattern, p + 1, name, k))
                    return true;
                if (k < name.size() && name.at(k) == u'/')
                    return false;
            }
            return false;
        }
        if (n >= name.size())
            return false;
        if (c == u'?') {
            if (name.at(n) == u'/')
                return false;
        } else if (c.toCaseFolded() != name.at(n).toCaseFolded()) {
            return false;
        }
        ++p;
        ++n;
    }
    // A name longer than its pattern is no match.
    return n == name.size();
}

} // namespace

bool wildcardMatches(const QString& pattern, const QString& name)
{
    // Left to matchFrom, two stars would still stop at the first '/'.
    if (pattern == u"**")
        return true;
    return matchFrom(pattern, 0, name, 0);
}

bool EntryRule::accepts(const QString& name) const
{
    for (const QString& pattern : patterns) {
        if (wildcardMatches(pattern, name))
            return true;
    }
    return false;
}

bool EntryRule::ignores(const QString& name) const
{
    return ignored.contains(name, Qt::CaseInsensitive);
}

EntryRule EntryRule::dataFolder()
{
    return {QStringLiteral("only files of the data folder DATA\\"), {QStringLiteral("DATA/*")}};
}

EntryRule EntryRule::exportTables()
{
    return {QStringLiteral("only the exchange tables DATA\\EX*"), {QStringLiteral("DATA/EX*")}};
}

EntryRule EntryRule::anyName()
{
    return {QStringLiteral("any name"), {QStringLiteral("**")}};
}

} // namespace vornella::exchange
