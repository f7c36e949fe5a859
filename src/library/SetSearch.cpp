/*
 * Searches the SET table by reading its visible records once in category-then-name order and
 * running a separate pass over that list for each criterion given. A pass compares stored values
 * first and builds result rows only for the hits, so rows that do not match are never turned into
 * a Row.
 */
#include "SetSearch.h"

#include "core/TimeFormat.h"
#include "SearchFields.h"
#include "store/Session.h"
#include "store/Table.h"

namespace vornella::library {

// Blanks count as no criterion, matching the trimming in search; a text of spaces would otherwise
// pass here and then run no pass.
bool SetSearch::Criteria::isEmpty() const
{
    return SEARCH_NAME.trimmed().isEmpty() && SEARCH_DIST == 0 && SEARCH_TIME.trimmed().isEmpty() &&
           SEARCH_STROKE.trimmed().isEmpty();
}

SetSearch::SetSearch(store::Session& session) : m_session(session) {}

QString SetSearch::timeCriterion(const QString& typed)
{
    const QString t = typed.trimmed();
    // Starts false for empty text, so GETTIME is not called on it and the criterion stays empty.
    // "130" is formatted, while "1:3" has a colon and is kept as typed.
    bool digits = !t.isEmpty();
    for (QChar c : t)
        digits = digits && c.isDigit();
    return (digits ? core::GETTIME(t) : t).trimmed();
}

SetSearch::Cursor SetSearch::search(const Criteria& criteria)
{
    return search(m_session.GF(QStringLiteral("0"), QStringLiteral("SET"), true), criteria);
}

SetSearch::Cursor SetSearch::search(store::Table& set, const Criteria& criteria)
{
    Cursor out;
    // Returns before the table is touched, so its filter and order stay as they were.
    if (criteria.isEmpty())
        return out;
    set.clearFilter();
    set.setOrder(QStringLiteral("catname"));
    // The order is walked once; each pass then reads the rows' stored bytes in that order.
    const std::vector<qint64> records = set.visibleRecords();

    const SearchField category(set, QStringLiteral("CATEGORY"));
    const SearchField name(set, QStringLiteral("NAME"));
    const SearchField repeats(set, QStringLiteral("INT_REP"));
    const SearchField distance(set, QStringLiteral("DIST"));
    const SearchField stroke(set, QStringLiteral("STROKE"));
    const SearchField time(set, QStringLiteral("DISP_TIME"));
    auto decoded = [](const SearchField& field, qint64 recno) {
        return field.text(recno);
    };
    // Shared by the passes and cleared at the start of each, which keeps its capacity without
    // carrying hits over.
    std::vector<qint64> hits;
    auto pass = [&](auto&& matches) {
        // The matches first, so that the cursor grows once per pass.
        hits.clear();
        for (qint64 recno : records)
            if (matches(recno))
                hits.push_back(recno);
        out.reserve(out.size() + qsizetype(hits.size()));
        for (qint64 recno : hits)
            out.append(Row{decoded(category, recno), decoded(name, recno), repeats.number(recno),
                           distance.number(recno), decoded(stroke, recno), decoded(time, recno)});
    };

    if (const QString text = criteria.SEARCH_NAME.trimmed(); !text.isEmpty()) {
        const StoredCriterion wanted(set, text);
        pass([&](qint64 r) { return wanted.foundIn(name.stored(r)); });
    }
    // Zero alone means no criterion; any other number must equal the stored distance exactly.
    if (criteria.SEARCH_DIST != 0) {
        const long long wanted = criteria.SEARCH_DIST;
        pass([&](qint64 r) { return distance.number(r) == wanted; });
    }
    // Matching at the start lets "1:3" find both "1:30" and "1:35".
    if (const QString text = criteria.SEARCH_TIME.trimmed(); !text.isEmpty()) {
        const StoredCriterion wanted(set, text);
        pass([&](qint64 r) { return wanted.beginsThe(time.stored(r)); });
    }
    if (const QString text = criteria.SEARCH_STROKE.trimmed(); !text.isEmpty()) {
        const StoredCriterion wanted(set, text);
        pass([&](qint64 r) { return wanted.beginsThe(stroke.stored(r)); });
    }
    return out;
}

} // namespace vornella::library
