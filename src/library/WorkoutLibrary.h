#pragma once

#include "WorkoutRow.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vornella::store {
class Session;
class Table;
} // namespace vornella::store

namespace vornella::library {

// The workout library as the workout editor reads and changes it: WORKOUT (one row per set of a
// workout, in record order) and SET reached through the session's table opener on every call, names
// compared exactly, and every change one unit of work that reaches the files whole or not at all.
// After showing a workout the WORKOUT table is left filtered to it, as the searches expect.
class WorkoutLibrary
{
public:
    // A workout as stored: its totals from the first row and its rows in record order up to the
    // first placeholder row (an empty set).
    struct StoredWorkout
    {
        QString name;
        long long distance = 0;
        long long seconds = 0;
        qint64 firstRecord = 0;
        QList<WorkoutRow> rows;
        bool exists() const { return firstRecord != 0; }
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
        QString name;    // trimmed
        QString refusal; // why a Refused name cannot be stored, naming the character
    };

    enum class SaveResult
    {
        Saved,
        NoRows,     // building with an empty list: nothing is written
        NameUsed,   // another workout has the name
        TooLarge,   // a name or a total does not fit its column
        SetGone,    // a row names a set the library no longer holds (deleted by another screen)
        TextRefused // the name holds what the table cannot (checkName's refusal)
    };

    explicit WorkoutLibrary(store::Session& session);

    // Opens WORKOUT and SET exclusively and SYSCOM shared, as the workout editor does when it opens.
    void open();

    // bldwork's list: each workout name once, ascending.
    QStringList names();
    // The chooser's click: the workout's rows; WORKOUT is left filtered to it.
    StoredWorkout read(const QString& name);
    void filterTo(const QString& name);

    // The name check of a new or renamed workout: exact, trailing blanks ignored; ownName (the
    // workout being edited) is no conflict.
    NameCheck checkName(const QString& typed, const QString& ownName = QString());

    // The placeholder row of a workout being built; returns its record.
    qint64 addPlaceholder(const QString& name);
    // CANCEL while building: the workout's placeholder rows go.
    void dropPlaceholder(const QString& name);

    // ACCEPT while building: the placeholder (placeholderRecord, or wherever a re-index moved it)
    // takes the first row, the others are appended, every row with the workout totals. An empty list
    // writes nothing.
    SaveResult saveNew(const QString& name, qint64 placeholderRecord, const QList<WorkoutRow>& rows);
    // ACCEPT while editing: the rows of oldName replaced by the list under newName (possibly the same
    // name). An empty list removes the workout.
    SaveResult saveEdit(const QString& oldName, const QString& newName, const QList<WorkoutRow>& rows);

    // True when any workout name begins with the trimmed text (case-sensitive).
    bool copyNameClashes(const QString& typed);
    // Duplicates every row of a workout under another name at the end of the table; false, and
    // nothing copied, when the name cannot be stored (checkName's refusal).
    bool copy(const QString& from, const QString& to);

    // Marks every row of the workout deleted; its sets stay in the library.
    void remove(const QString& name);
    // The records of the workout's rows, in record order.
    QList<qint64> records(const QString& name);

    // Exit: left-over placeholder rows deleted and WORKOUT packed (the pack as SetLibrary::pack).
    void leave(const void* holder = nullptr);

    // The set details box: the set repeats, one line per interval row and the total, for the set
    // that answers to the name.
    QStringList setDetails(const QString& setName);
    // The sets the rows name that no set of the library answers to, each once, in row order.
    QStringList missingSets(const QList<WorkoutRow>& rows);
    // The set distance and time as the set that answers to the name now stores them; false when no
    // set answers.
    bool setTotals(const QString& setName, long long& distance, long long& seconds);
    // The distance unit of the settings record.
    QString measure();

    store::Table& workoutTable();
    store::Table& setTable();

private:
    QList<qint64> recordsOf(store::Table& workout, const QString& name);
    bool fits(store::Table& workout, const QString& name, const QList<WorkoutRow>& rows);
    bool storable(store::Table& workout, const QString& name, const QList<WorkoutRow>& rows);
    void appendRows(store::Table& workout, const QString& name, const QList<WorkoutRow>& rows,
                    qint64 reuseRecord);

    store::Session& m_session;
};

} // namespace vornella::library
