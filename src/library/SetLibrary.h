#pragma once

#include "IntervalRow.h"
#include "SetTotals.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vornella::store {
class Session;
class Table;
} // namespace vornella::store

namespace vornella::library {

// The set library as the set editor reads and changes it: the SET and WORKOUT tables reached
// through the session's table opener on every call (no screen may count on a table staying open),
// names compared exactly whatever comparison another screen left set, and every change one unit of
// work that reaches the files whole or not at all. After a call the SET table is left filtered to
// the set the call was about, as the screens sharing it expect.
class SetLibrary
{
public:
    // A set as stored: its set-level values from the first row and its rows in record order.
    struct StoredSet
    {
        QString category;
        QString name;
        long long setRepeats = 0;
        long long setDistance = 0;
        long long setLength = 0;
        QString setLengthText; // d_setlen
        QList<IntervalRow> rows;
        bool exists() const { return !rows.isEmpty(); }
    };

    // A set about to be saved; oldCategory and oldName name the stored set it replaces (empty for a
    // new set).
    struct Draft
    {
        QString category;
        QString name;
        long long setRepeats = 1;
        QList<IntervalRow> rows;
        QString oldCategory;
        QString oldName;
    };

    enum class SaveResult
    {
        Saved,
        NoRows,     // no swim or rest row: nothing to store
        TooLarge,   // a row or a total does not fit its column
        NameUsed,   // another set already answers to the name
        TextRefused // a name, the category or a stroke holds what the table cannot (textRefusal)
    };

    struct NameCheck
    {
        enum Result
        {
            Accepted,
            Blank,
            Used,
            Refused // it holds a control character or one the table's code page cannot hold
        };
        Result result = Accepted;
        QString name;           // trimmed
        QString usedInCategory; // the category of the set that holds the name, trimmed
        QString refusal;        // why a Refused name cannot be stored, naming the character
    };

    explicit SetLibrary(store::Session& session);

    // Opens WORKOUT and SET exclusively and SYSCOM shared, as the set editor does when it opens.
    void open();

    bool isEmpty();
    // Each distinct category of the live rows once, ascending.
    QStringList categories();
    // Each distinct set name of a category once, ascending.
    QStringList setNames(const QString& category);
    // The rows of a set (dispset's source); the SET table is left filtered to it.
    StoredSet read(const QString& category, const QString& name);
    void filterTo(const QString& category, const QString& name);

    // The name check of a new, renamed or copied set: the trimmed name may be used by no other set
    // of any category. ownName is the stored name of the set being edited (empty while adding or
    // copying); keeping it is no conflict, even where an older library holds a second set of it.
    NameCheck checkName(const QString& typed, const QString& ownName = QString());

    // DONE: the old rows deleted, the new appended in order with the set-level totals on each,
    // workout rows that named the old name renamed, and every workout holding the set brought up to
    // date (workchk) -- one unit of work. A name that the name check refuses is refused here too.
    // renameCarried tells whether the workouts now name the set by its new name.
    SaveResult save(const Draft& draft, bool* renameCarried = nullptr);
    // Why the draft's category, name or a stroke cannot be stored in SET, naming the character (a
    // control character, or one its code page cannot hold); empty when they can.
    QString textRefusal(const Draft& draft);
    // The same for one text: what ("the category", "the stroke") as the message names it.
    QString textRefusal(const QString& what, const QString& text);

    // editcat: the edited set's rows, or every row of its category, moved to another category; false,
    // and nothing changed, when the new category cannot be stored (textRefusal says why).
    bool changeCategory(const QString& oldCategory, const QString& newCategory, const QString& name,
                        bool wholeCategory);

    // True when a set of the category has a name that begins with the trimmed text.
    bool copyNameClashes(const QString& category, const QString& typed);
    // Duplicates every row of a set under another name in the same category; false, and nothing
    // copied, when the name check refuses the new name.
    bool copy(const QString& category, const QString& from, const QString& to);

    // The category of the set that answers to a name where workouts name it (empty when none).
    QString answeringCategory(const QString& name);
    // Each set name that sets of more than one category carry, ascending, with those categories.
    QList<QPair<QString, QStringList>> sharedNames();

    // The first workout (by the workset order) that holds the set name; empty when none does.
    QString workoutUsing(const QString& name);
    // Marks every row of the set deleted.
    void remove(const QString& category, const QString& name);
    // The records of the set's rows, in record order (none when no such set is stored).
    QList<qint64> records(const QString& category, const QString& name);

    // Removes deleted rows of SET for good, unless a screen other than the holder works on SET or
    // another program shares it: then the rows wait for a later exit or the re-index.
    bool pack(const void* holder = nullptr);

    store::Table& setTable();
    store::Table& workoutTable();

private:
    QList<qint64> recordsOf(store::Table& set, const QString& category, const QString& name);
    // filterTo with the set's first record already found (0 when it has none).
    void filterTo(store::Table& set, const QString& category, const QString& name, qint64 firstRecord);
    QList<qint64> workoutRecordsNaming(store::Table& workout, const QString& setName);
    void workchk(store::Table& workout, const QString& name, long long setDistance, long long setLength);
    bool workoutsFit(store::Table& workout, const QString& name, long long setDistance, long long setLength);

    store::Session& m_session;
};

} // namespace vornella::library
