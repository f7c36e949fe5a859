#pragma once

#include "core/Dialogs.h"

namespace vornella::library {

// The message boxes of the workout editor, word for word as coaches know them. Questions that
// destroy something default to the answer that keeps it.
struct WorkoutMessages
{
    using Message = core::Dialogs::Message;

    static Message noWorkouts();
    static Message blankWorkoutName();
    static Message workoutNameUsed();
    // ACCEPT with rows naming sets the library no longer holds.
    static Message setsGone(const QStringList& names);
    static Message copyNameExists();
    static Message removeSets();
    static Message loseWorkout();
    static Message deleteWorkout(const QString& name);
    static Message workoutTooLarge();
    static Message startTimeInvalid();
    // Print of a workout the library no longer holds (another screen deleted it).
    static Message workoutNotFound(const QString& name);
    static QString workoutNotFoundStatus(); // "WORKOUT NOT FOUND"
    // SEND-OFFS PER LANE for a workout no lane of the scoreboard runs.
    static Message noLaneRunsIt(const QString& workout);
};

} // namespace vornella::library
