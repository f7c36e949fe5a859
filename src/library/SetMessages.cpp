/*
 * Builds the set editor's messages as plain values; nothing here displays a box, reads the library
 * or keeps state between calls. Refusals go through the shared Dialogs helper and yes/no questions
 * through the local question helper, while a box needing other buttons or another icon fills its
 * Message directly. Names and cells woven into a text are trimmed first, so stored padding never
 * opens gaps in the sentence.
 */
#include "SetMessages.h"

#include "IntervalRow.h"

namespace vornella::library {

namespace {

using Dialogs = core::Dialogs;

// Called through a pointer, which carries no default arguments, so each use passes both text and
// title.
constexpr auto refusal = &core::Dialogs::refusal;

// The default answer has to be passed each time, so that a new question cannot leave the choice
// between Yes and No unstated.
Dialogs::Message question(const QString& text, const QString& title, Dialogs::Answer defaultAnswer)
{
    return {text, title, Dialogs::Icon::Question, Dialogs::Buttons::YesNo, defaultAnswer};
}

} // namespace

SetMessages::Message SetMessages::noSetsInLibrary()
{
    // There is nothing to decide here, hence the information icon and a single Ok that is also the
    // default.
    return {QStringLiteral("There are no sets in the library. Select NEW CATEGORY from the Category list and "
                           "enter your first set now."),
            QStringLiteral("No Sets in Library"), Dialogs::Icon::Information, Dialogs::Buttons::Ok,
            Dialogs::Answer::Ok};
}

SetMessages::Message SetMessages::blankSetName()
{
    return refusal(QStringLiteral("You can not have a blank set name"),
                   QStringLiteral("ERROR... Blank set name"));
}

SetMessages::Message SetMessages::setNameUsed(const QString& category)
{
    return refusal(QStringLiteral("This set name is already being used in category,") + category.trimmed() +
                       QStringLiteral(". Please select a different set name."),
                   QStringLiteral("ERROR...Set name already used"));
}

SetMessages::Message SetMessages::strokeEmpty()
{
    return refusal(QStringLiteral("YOU MUST ENTER A STROKE"), QStringLiteral("STROKE FIELD IS EMPTY"));
}

SetMessages::Message SetMessages::loseSetData()
{
    // Filled by hand because question() fixes the buttons to Yes and No, while this box offers Ok
    // and Cancel.
    return {QStringLiteral("This will cause you to loose all current set data"),
            QStringLiteral("Exit without saving"), Dialogs::Icon::Question, Dialogs::Buttons::OkCancel,
            Dialogs::Answer::Cancel};
}

SetMessages::Message SetMessages::changeCategory()
{
    return question(QStringLiteral("DO YOU WANT TO CHANGE THE CATEGORY NAME FOR ALL SETS IN THE CATEGORY?"),
                    QStringLiteral("CHANGING CATEGORY"), Dialogs::Answer::No);
}

SetMessages::Message SetMessages::noSetsToEdit()
{
    return refusal(QStringLiteral("THERE ARE NO SETS TO EDIT IN THIS CATEGORY"), QStringLiteral("NO SETS"));
}

SetMessages::Message SetMessages::deleteInterval(const IntervalRow& row)
{
    // The row needs at least four cells. Cells of 4, 100, FREE and 1:30 end the question with "4 x
    // 100 FREE @ 1:30"; a blank cell still leaves its separator in place.
    return question(QStringLiteral("ARE YOU SURE YOU WANT TO DELETE ") + row.cells[0].trimmed() +
                        QStringLiteral(" x ") + row.cells[1].trimmed() + QLatin1Char(' ') +
                        row.cells[2].trimmed() + QStringLiteral(" @ ") + row.cells[3].trimmed(),
                    QStringLiteral("DELETE INTERVAL"), Dialogs::Answer::No);
}

SetMessages::Message SetMessages::deleteSet(const QString& name)
{
    return question(QStringLiteral("ARE YOU SURE YOU WANT TO DELETE THIS SET - ") + name.trimmed() +
                        QLatin1Char('?'),
                    QStringLiteral("DELETE SET"), Dialogs::Answer::No);
}

SetMessages::Message SetMessages::setInWorkout(const QString& workout)
{
    // Names one workout only. With a name from SetLibrary::workoutUsing, which finds the first, a
    // set held by several workouts can be refused again after its removal from one.
    return refusal(QStringLiteral("THIS SET IS PART OF THE WORKOUT * ") + workout.trimmed() +
                       QStringLiteral(" * YOU MAY NOT DELETE THIS SET UNTIL IT IS REMOVED FROM THE WORKOUT"),
                   QStringLiteral("SET IS PART OF A WORKOUT"));
}

SetMessages::Message SetMessages::copyNameExists()
{
    return refusal(QStringLiteral("THIS NAME ALREADY EXISTS IN THIS CATEGORY, YOU MAY NOT USE THIS SET NAME"),
                   QStringLiteral("SET NAME ALREADY EXISTS"));
}

SetMessages::Message SetMessages::cancelCopy()
{
    // No is the answer that lets the copy go on, since Yes cancels it.
    return question(QStringLiteral("DO YOU WANT TO CANCEL THE COPY?"), QStringLiteral("CANCEL COPY SET"),
                    Dialogs::Answer::No);
}

SetMessages::Message SetMessages::setWithoutIntervals()
{
    return refusal(QStringLiteral("A SET MUST HOLD AT LEAST ONE INTERVAL OR REST. PLEASE ENTER ONE BEFORE "
                                  "CLICKING DONE."),
                   QStringLiteral("ERROR... Empty set"));
}

SetMessages::Message SetMessages::setNotFound(const QString& category, const QString& name)
{
    // Opens with the status text so that both always use the same words. The last sentence holds
    // only if the caller stops before printing.
    return refusal(setNotFoundStatus() + QStringLiteral(": THE LIBRARY NO LONGER HOLDS THE SET ") +
                       name.trimmed() + QStringLiteral(" IN THE CATEGORY ") + category.trimmed() +
                       QStringLiteral(". NOTHING WAS PRINTED."),
                   QStringLiteral("PRINT FAILED"));
}

QString SetMessages::setNotFoundStatus()
{
    return QStringLiteral("SET NOT FOUND");
}

SetMessages::Message SetMessages::setTooLarge()
{
    // Repeats count at two levels: 10 x 100 in a set repeated 3 times totals 3000, so lowering
    // either repeat shrinks the total.
    return refusal(QStringLiteral("THIS SET IS TOO LARGE TO STORE. PLEASE LOWER THE REPEATS OR THE TIMES."),
                   QStringLiteral("ERROR... Set too large"));
}

} // namespace vornella::library
