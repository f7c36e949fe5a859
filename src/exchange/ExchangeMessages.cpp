/*
 * Builds the wording, title, icon, buttons and default answer of the export, import and name-clash
 * dialogs, and hands each back as a Message for the caller to show. Small helpers fix the look of
 * each kind, so the public functions supply little more than text. No state is kept between calls.
 */
#include "ExchangeMessages.h"

namespace vornella::exchange::ExchangeMessages {

namespace {

using core::Dialogs;

// Refusals take their icon and buttons from Dialogs, so a change there reaches every message built
// with this.
constexpr auto stop = &Dialogs::refusal;

// Yes is the default answer; a question that puts data at risk must change it afterwards, as
// overwriteFrom does.
Message question(const QString& text, const QString& title)
{
    return {text, title, Dialogs::Icon::Question, Dialogs::Buttons::YesNo, Dialogs::Answer::Yes};
}

Message information(const QString& text, const QString& title)
{
    return {text, title, Dialogs::Icon::Information, Dialogs::Buttons::Ok, Dialogs::Answer::Ok};
}

// Differs from information only in having no icon.
Message plain(const QString& text, const QString& title)
{
    return {text, title, Dialogs::Icon::None, Dialogs::Buttons::Ok, Dialogs::Answer::Ok};
}

} // namespace

Message selectExportFile()
{
    return stop(QStringLiteral("PLEASE SELECT A FILE TO EXPORT TO"), QStringLiteral("SELECT FILE"));
}

Message exportAll()
{
    return question(QStringLiteral("DO YOU WANT TO EXPORT ALL SETS AND WORKOUTS?"),
                    QStringLiteral("EXPORT ALL"));
}

Message exportTo(const QString& exfile)
{
    // The path is joined on rather than filled in with arg(), so a percent sign in a file name
    // stays as it is.
    return question(QStringLiteral("DO YOU WANT TO EXPORT TO ") + exfile + QStringLiteral(" ? "),
                    QStringLiteral("EXPORT?"));
}

Message zipped(const QString& exfile)
{
    return information(QStringLiteral("The data has been zipped to ") + exfile, QStringLiteral("ZIP done"));
}

Message notZipped(const QString& reason)
{
    QString text = QStringLiteral("There were files that were not zipped");
    // Without a reason the text ends here, with no blank lines trailing after it.
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return stop(text, QStringLiteral("Error files were not zipped"));
}

Message exportSuccessful()
{
    return plain(QStringLiteral("EXPORT SUCCESSFUL!"), QStringLiteral("EXPORT COMPLETE"));
}

Message selectImportFile()
{
    return stop(QStringLiteral("Please select a file to import from"), QStringLiteral("Select File"));
}

Message importFrom(const QString& imfile)
{
    return question(QStringLiteral("Do you want to import from ") + imfile + QStringLiteral(" ? "),
                    QStringLiteral("Import from this file?"));
}

Message overwriteFrom(const QString& imfile, qsizetype sets, qsizetype workouts)
{
    // Starting from the plain question keeps both import prompts worded alike.
    Message m = importFrom(imfile);
    // Picks the singular for exactly one: 1 gives "1 SET", 11 gives "11 SETS".
    auto count = [](qsizetype n, const char* one, const char* many) {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
    };
    // A count of zero is left out, so 0 sets and 1 workout read "THIS REPLACES THE 1 WORKOUT OF
    // THE LIBRARY", without an "AND".
    QStringList replaced;
    if (sets > 0)
        replaced << count(sets, "SET", "SETS");
    if (workouts > 0)
        replaced << count(workouts, "WORKOUT", "WORKOUTS");
    // Nothing would be replaced, so the question keeps Yes as its default.
    if (replaced.isEmpty())
        return m;
    m.text += QStringLiteral("\n\nTHIS REPLACES THE ") + replaced.join(QStringLiteral(" AND ")) +
              QStringLiteral(" OF THE LIBRARY");
    // What replaces a library is not done by a stray Enter.
    m.defaultAnswer = Dialogs::Answer::No;
    return m;
}

Message unzipped()
{
    return information(QStringLiteral("The data has been imported!"), QStringLiteral("ZIP done"));
}

// The reason is inserted without a test for empty, unlike in notZipped, so callers should pass
// one.
Message refused(const QString& reason)
{
    return stop(QStringLiteral("There were files that were not imported\n\n") + reason +
                    QStringLiteral("\n\nNOTHING WAS IMPORTED; THE LIBRARY IS UNCHANGED."),
                QStringLiteral("Error files were not imported"));
}

Message importComplete()
{
    return plain(QStringLiteral("IMPORT IS COMPLETE!"), QStringLiteral("SUCCESS!"));
}

// Information rather than a refusal, because the import itself succeeded and only the removal of
// old records is outstanding.
Message packLeft(const QString& reason)
{
    return information(QStringLiteral("THE IMPORT IS IN THE LIBRARY, BUT THE OLD RECORDS COULD NOT BE "
                                      "REMOVED FROM THE FILES YET:\n\n") +
                           reason + QStringLiteral("\n\nTHE NEXT RE-INDEX REMOVES THEM."),
                       QStringLiteral("IMPORTED"));
}

Message importCancelled()
{
    return information(QStringLiteral("THE IMPORT WAS CANCELLED; THE LIBRARY IS UNCHANGED."),
                       QStringLiteral("IMPORT CANCELLED"));
}

Message duplicateName()
{
    return stop(QStringLiteral("THIS NAME IS ALREADY IN USE, PLEASE SELECT A DIFFERENT NAME"),
                QStringLiteral("DUPLICATE NAME"));
}

Message blankName()
{
    return stop(QStringLiteral("PLEASE TYPE A NAME"), QStringLiteral("DUPLICATE NAME"));
}

} // namespace vornella::exchange::ExchangeMessages
