#pragma once

#include "core/Dialogs.h"

namespace vornella::library {

struct IntervalRow;

// The message boxes of the set editor, word for word as coaches know them. Questions that destroy
// something default to the answer that keeps it.
struct SetMessages
{
    using Message = core::Dialogs::Message;

    static Message noSetsInLibrary();
    static Message blankSetName();
    static Message setNameUsed(const QString& category);
    static Message strokeEmpty();
    static Message loseSetData();
    static Message changeCategory();
    static Message noSetsToEdit();
    static Message deleteInterval(const IntervalRow& row);
    static Message deleteSet(const QString& name);
    static Message setInWorkout(const QString& workout);
    static Message copyNameExists();
    static Message cancelCopy();
    static Message setWithoutIntervals();
    static Message setTooLarge();
    // PRINT of a set the library no longer holds (another screen moved or deleted it).
    static Message setNotFound(const QString& category, const QString& name);
    static QString setNotFoundStatus(); // "SET NOT FOUND"
};

} // namespace vornella::library
