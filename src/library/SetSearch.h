#pragma once

#include <QList>
#include <QString>

namespace vornella::store {
class Session;
class Table;
} // namespace vornella::store

namespace vornella::library {

// The set search: one pass over the SET rows (category-then-name order, deleted rows unseen) for
// each criterion given, in the order name, distance, time, stroke, every matching row appended to
// the result cursor SSRCH. The criteria are not combined: a row that meets two of them is listed
// once per pass. Text criteria are case-sensitive; the name is found anywhere in the set name, the
// time and the stroke at the start of the stored text. The cursor lives in memory and holds each
// value whole.
class SetSearch
{
public:
    struct Criteria
    {
        QString SEARCH_NAME;
        int SEARCH_DIST = 0; // 0: no distance criterion
        QString SEARCH_TIME; // a display time as GETTIME makes it
        QString SEARCH_STROKE;
        bool isEmpty() const;
    };

    // A row of SSRCH: the interval row as the SET table holds it.
    struct Row
    {
        QString CATEGORY;
        QString NAME;
        long long INT_REP = 0;
        long long DIST = 0;
        QString STROKE;
        QString TIME; // disp_time
        bool operator==(const Row&) const = default;
    };

    using Cursor = QList<Row>;

    explicit SetSearch(store::Session& session);

    // The time criterion from what was typed into the time box: digits are formatted by GETTIME
    // (130 is 1:30); a time already formatted is taken as it stands.
    static QString timeCriterion(const QString& typed);

    // Runs the passes; SET is left in category-then-name order without filter.
    Cursor search(const Criteria& criteria);
    static Cursor search(store::Table& set, const Criteria& criteria);

private:
    store::Session& m_session;
};

} // namespace vornella::library
