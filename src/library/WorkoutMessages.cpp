/*
 * Holds the wording of the workout screens' message boxes, so that callers choose a message and
 * show it themselves. Plain refusals go through core::Dialogs::refusal with a text and a title;
 * the others spell out icon, buttons and answer. The questions offer Yes and No and carry No as
 * their answer, since a Yes discards something.
 */
#include "WorkoutMessages.h"

namespace vornella::library {

namespace {

using Dialogs = core::Dialogs;

// A pointer to a function carries no default arguments, so each call passes both text and title.
// Taking the address this way also needs refusal to have a single overload in Dialogs.
constexpr auto refusal = &core::Dialogs::refusal;

} // namespace

// Not a refusal: an empty library is a normal state, so the box has the information icon.
WorkoutMessages::Message WorkoutMessages::noWorkouts()
{
    return {QStringLiteral("THERE ARE NO WORKOUTS ENTERED. PLEASE TYPE A NEW WORKOUT NAME INTO THE TEXT BOX"),
            QStringLiteral("NO WORKOUTS ENTERED"), Dialogs::Icon::Information, Dialogs::Buttons::Ok,
            Dialogs::Answer::Ok};
}

WorkoutMessages::Message WorkoutMessages::blankWorkoutName()
{
    return refusal(QStringLiteral("You can not have a blank workout name"),
                   QStringLiteral("ERROR... Blank workout name"));
}

WorkoutMessages::Message WorkoutMessages::workoutNameUsed()
{
    return refusal(
        QStringLiteral("This workout name is already being used, please select a different workout name."),
        QStringLiteral("ERROR...Workout name already used"));
}

// Takes the list that WorkoutLibrary::missingSets returns and puts each name on a line of its own,
// so names containing blanks or commas stay distinct.
WorkoutMessages::Message WorkoutMessages::setsGone(const QStringList& names)
{
    return refusal(
        QStringLiteral("THE WORKOUT WAS NOT SAVED: THESE SETS ARE NO LONGER IN THE LIBRARY:\n%1\n"
                       "TAKE THEM OUT OF THE WORKOUT, OR ADD THEM TO THE LIBRARY AGAIN, THEN ACCEPT.")
            .arg(names.join(QLatin1Char('\n'))),
        QStringLiteral("WORKOUT NOT SAVED"));
}

WorkoutMessages::Message WorkoutMessages::copyNameExists()
{
    return refusal(QStringLiteral("THIS NAME ALREADY EXISTS, PLEASE CHOOSE A DIFFERENT NAME"),
                   QStringLiteral("ERROR...Duplicate Workout name"));
}

WorkoutMessages::Message WorkoutMessages::removeSets()
{
    return {QStringLiteral("ARE YOU SURE YOU WANT TO REMOVE SET(S) FROM THE WORKOUT?"),
            QStringLiteral("DELETE SET FROM WORKOUT"), Dialogs::Icon::Question, Dialogs::Buttons::YesNo,
            Dialogs::Answer::No};
}

// Uses the stop icon where the other questions have the question mark, as the entire unsaved list
// is at stake.
WorkoutMessages::Message WorkoutMessages::loseWorkout()
{
    return {QStringLiteral("YOU WILL LOOSE THE CURRENT WORKOUT, ARE YOU SURE YOU WANT TO DO THIS?"),
            QStringLiteral("CANCEL"), Dialogs::Icon::Stop, Dialogs::Buttons::YesNo, Dialogs::Answer::No};
}

// The name is trimmed and put in capitals for display only: "Mon am " is asked about as MON AM, so
// names differing only in case read alike here.
WorkoutMessages::Message WorkoutMessages::deleteWorkout(const QString& name)
{
    return {QStringLiteral("Are you sure you want to delete the workout ") + name.trimmed().toUpper() +
                QLatin1Char('?'),
            QStringLiteral("DELETE WORKOUT"), Dialogs::Icon::Question, Dialogs::Buttons::YesNo,
            Dialogs::Answer::No};
}

WorkoutMessages::Message WorkoutMessages::workoutTooLarge()
{
    return refusal(QStringLiteral("THIS WORKOUT IS TOO LARGE TO STORE. PLEASE REMOVE SOME SETS."),
                   QStringLiteral("ERROR... Workout too large"));
}

// Begins with the status text, so the box and the status cannot drift apart in wording.
WorkoutMessages::Message WorkoutMessages::workoutNotFound(const QString& name)
{
    return refusal(workoutNotFoundStatus() + QStringLiteral(": THE LIBRARY NO LONGER HOLDS THE WORKOUT ") +
                       name.trimmed() + QStringLiteral(". NOTHING WAS PRINTED."),
                   QStringLiteral("PRINT FAILED"));
}

QString WorkoutMessages::workoutNotFoundStatus()
{
    return QStringLiteral("WORKOUT NOT FOUND");
}

WorkoutMessages::Message WorkoutMessages::startTimeInvalid()
{
    // The range follows a twelve-hour clock, which starts at 12:00, goes on to 1:00 and ends at
    // 11:59; AM or PM picks the half of the day.
    return refusal(QStringLiteral("PLEASE ENTER A START TIME FROM 12:00 TO 11:59 AND CHOOSE AM OR PM."),
                   QStringLiteral("ERROR... Start time"));
}

// The workout name is inserted as given, neither trimmed nor put in capitals.
WorkoutMessages::Message WorkoutMessages::noLaneRunsIt(const QString& workout)
{
    return refusal(
        QStringLiteral("NO LANE OF THE SCOREBOARD RUNS THE WORKOUT %1, SO IT HAS NO SEND-OFFS PER LANE. "
                       "SET IT UP ON THE LANES FIRST (DOWNLOAD OPTIONS -> SETUP SCOREBOARD), OR CLEAR "
                       "SEND-OFFS PER LANE. NOTHING WAS PRINTED.")
            .arg(workout),
        QStringLiteral("SEND-OFFS PER LANE"));
}

} // namespace vornella::library
