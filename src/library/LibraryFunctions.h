#pragma once

#include "core/Dialogs.h"
#include "Report.h"
#include "SetLibrary.h"
#include "WorkoutLibrary.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vornella::store {
class Session;
}

namespace vornella::library {

// The library functions: the whole set and workout libraries listed once each, and the changes a
// coach makes to many sets or workouts at a time. Sets and workouts are named by what the lists
// show (category and name, workout name), never by a record number that a pack elsewhere may have
// moved. Each change is one unit of work.
class LibraryFunctions
{
public:
    struct Set
    {
        QString category;
        QString name;
        qint64 firstRecord = 0;
        bool operator==(const Set& other) const { return category == other.category && name == other.name; }
    };

    struct Workout
    {
        QString name;
        long long distance = 0; // work_dist
        qint64 firstRecord = 0;
    };

    // A set kept, and why: the workout that names it, or the set of its name already in the
    // category it was to move to.
    struct Refusal
    {
        Set set;
        QString reason;
    };

    struct Outcome
    {
        QList<Set> done;
        QList<Refusal> refused;
    };

    explicit LibraryFunctions(store::Session& session);

    // Opens SET and WORKOUT exclusively and SYSCOM shared.
    void open();

    // One row per set in catname order (category, then name); one row per workout by name.
    QList<Set> sets();
    QList<Workout> workouts();
    // Each category once, ascending.
    QStringList categories();

    // Deletes the sets that no workout names (workouts name sets by name alone, whatever their
    // category); the others are kept and named in the outcome.
    Outcome deleteSets(const QList<Set>& chosen);
    // Deletes every row of the workouts; their sets stay.
    void deleteWorkouts(const QStringList& names);
    // Moves the sets to the category (trimmed; empty is a category too). A set is kept where the
    // category already holds a set of its name, as the two would become one; a category too long
    // for its field moves nothing (categoryFits).
    Outcome changeCategory(const QList<Set>& chosen, const QString& category);
    bool categoryFits(const QString& category);
    int categoryWidth();
    // Why the category cannot be stored (a control character, or one the code page lacks), naming
    // the character; empty when it can. A category refused so moves nothing.
    QString categoryRefusal(const QString& category);

    // The right-click displays: the set's repeats, its rows and its total; the workout's sets.
    QStringList setDisplay(const Set& set);
    QStringList workoutDisplay(const QString& name);

    // SETRPT over the sets (every set of the library when none is given), read from the library
    // as the report is painted.
    Report setReport(const QList<Set>& chosen);
    // WORKRPT over one workout, without start times, a minute between sets.
    Report workoutReport(const QString& name);
    // LIBRPT over the set or the workout library.
    Report libraryReport(LibraryListing::Which which);

    // Removes the deleted rows of SET and WORKOUT from the files, each as SetLibrary::pack.
    void pack(const void* holder = nullptr);

    // The message boxes of the screen.
    static core::Dialogs::Message confirmDeleteSets();
    // OK in the category change with no category chosen or typed.
    static core::Dialogs::Message noCategoryChosen();
    static core::Dialogs::Message confirmDeleteWorkouts();
    // One message for every set a delete kept.
    static core::Dialogs::Message setsUsed(const QList<Refusal>& refused);
    // One message for every set a category change kept.
    static core::Dialogs::Message setsNotMoved(const QList<Refusal>& refused, const QString& category);
    static core::Dialogs::Message categoryTooLong(int width);
    static core::Dialogs::Message categoryRefused(const QString& refusal);

private:
    store::Session& m_session;
    SetLibrary m_sets;
    WorkoutLibrary m_workouts;
};

} // namespace vornella::library
