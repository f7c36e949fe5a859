#pragma once

#include "library/IntervalRow.h"

#include <functional>
#include <QList>
#include <QPair>
#include <QString>

namespace vornella::exchange {

// One side of a clash as the conflict dialog shows it: a set's rows with its repeats, distance and
// time, or a workout's sets with their distances and the workout's distance and time.
struct ConflictSide
{
    QString category;                               // sets: the set's category, trimmed
    QList<library::IntervalRow> rows;               // sets
    QList<QPair<QString, long long>> setsOfWorkout; // workouts: set name, set distance
    long long repeats = 0;
    long long yards = 0;
    QString time; // as the dialog shows it, trimmed
};

// An imported set (category and name) or workout (name) whose name the library already holds,
// with both sides, and the name check a new name for the import must pass.
struct ImportConflict
{
    bool sets = true;
    QString category;
    QString name;
    ConflictSide library;
    ConflictSide import;
    // True when the name is in use: in the library (any category for sets) or given to another
    // group of this import.
    std::function<bool(const QString& name)> nameTaken;
    int nameWidth = 30;
};

// What the coach decided for one clash.
struct ConflictDecision
{
    enum class Kind
    {
        Keep,    // the dialog was closed: the import comes in under its own name beside the library's
        Replace, // the library's copy is deleted; the import takes its place
        Rename,  // the import comes in under newName
        Cancel   // the whole import is abandoned; the library stays as it was
    };
    Kind kind = Kind::Keep;
    QString newName;
};

using ConflictResolver = std::function<ConflictDecision(const ImportConflict&)>;

} // namespace vornella::exchange
