/*
 * Builds the refusals the search screens show when a search finds nothing or a picked result
 * cannot be used. The functions keep no state and show nothing themselves; the caller gets the
 * message.
 */
#include "SearchMessages.h"

namespace vornella::library {

namespace {

// Taking the address this way compiles only while refusal has a single overload, and calls through
// it must pass every argument.
constexpr auto refusal = &core::Dialogs::refusal;

} // namespace

core::Dialogs::Message SearchMessages::noMatch()
{
    return refusal(QStringLiteral("Sorry, no matching records were found. Try using less search criteria"),
                   QStringLiteral("ERROR...No matching records found"));
}

core::Dialogs::Message SearchMessages::setGone()
{
    return refusal(QStringLiteral("THIS SET IS NO LONGER IN THE LIBRARY. PLEASE SEARCH AGAIN."),
                   QStringLiteral("SET NOT FOUND"));
}

core::Dialogs::Message SearchMessages::workoutGone()
{
    return refusal(QStringLiteral("THIS WORKOUT IS NO LONGER IN THE LIBRARY. PLEASE SEARCH AGAIN."),
                   QStringLiteral("WORKOUT NOT FOUND"));
}

core::Dialogs::Message SearchMessages::callerBusy()
{
    return refusal(QStringLiteral("FINISH OR CANCEL WHAT YOU ARE DOING ON THE OTHER SCREEN FIRST, THEN "
                                  "DOUBLE CLICK AGAIN."),
                   QStringLiteral("SCREEN IS BUSY"));
}

} // namespace vornella::library
