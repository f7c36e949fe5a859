/*
 * Converts workouts between the library and a plain text of a WORKOUT line followed by sets,
 * parted by blank lines. read turns text into a name and entries, leaves the interval lines to
 * Notation, and collects errors with their place in the text instead of stopping at the first.
 * store adds the errors found against the library, and only when there are none saves the new sets
 * and then the workout in one unit. print goes the other way, giving a set's rows at its first
 * mention and its bare name after that, a form read accepts.
 */
#include "WorkoutText.h"

#include "SetLibrary.h"
#include "SetTotals.h"
#include "store/Session.h"
#include "store/Table.h"
#include "StoredText.h"
#include "WorkoutLibrary.h"

#include <algorithm>
#include <QHash>
#include <QSet>

namespace vornella::library {

namespace {

// Counted in QString characters; whether a name also fits the tables' code pages is checked later,
// in store.
constexpr int kNameWidth = 30;

// One line without its line end. The view points into the text that was read, so that text must
// outlive it.
struct TextLine
{
    int number = 0;
    qsizetype start = 0; // in the text
    QStringView text;
};

QList<TextLine> splitLines(QStringView text)
{
    QList<TextLine> lines;
    qsizetype start = 0;
    int number = 1;
    // The loop goes one step past the last character so that a final line without a newline is
    // taken too. Empty text therefore gives one empty line. start counts in the original text,
    // carriage returns included: in "A\r\nB" the second line starts at 3.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != QLatin1Char('\n'))
            continue;
        QStringView line = text.mid(start, i - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines.append({number++, start, line});
        start = i + 1;
    }
    return lines;
}

bool isComment(QStringView line)
{
    return line.trimmed().startsWith(QLatin1Char('#'));
}

// store reads the line number back out of this text to sort the errors, so the opening "line N,"
// must keep its form. The expected part is filled in last, so a percent sign in a name is not
// mistaken for a place to fill.
QString at(int line, int column, const QString& expected)
{
    return QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(expected);
}

// The first column of a line's content, from 1.
int firstColumn(QStringView line)
{
    int c = 0;
    while (c < line.size() && line[c].isSpace())
        ++c;
    return c + 1;
}

// Whether the rows of a text are those of a set: of one written earlier in the text exactly, of a
// stored one as they would read back once stored (a pause stored without a count, as INSERT PAUSE
// makes it, reads back counting up).
bool sameSet(const Notation::Set& a, long long setRepeats, const QList<IntervalRow>& rows, bool stored)
{
    QList<IntervalRow> compared = a.rows;
    // Only a comparison with a stored set fills in the count. Two sets written in the same text
    // are compared as typed. The change is made on a copy, so the entry's own rows stay as they
    // were read.
    if (stored)
        for (IntervalRow& r : compared)
            if (r.count().isEmpty())
                r.cells[5] = QStringLiteral("U");
    return a.setRepeats == setRepeats && Notation::sameRows(compared, rows);
}

// Thrown inside store's unit when a save is refused, and caught there. It carries nothing, because
// the message is added to the errors before the throw.
struct Refused
{
};

// The first control character of a name that stands in its line from `from` on: its column
// there (from 1) and its place in the name; column 0 when there is none. Such a name can be
// neither stored nor written as text again.
struct ControlAt
{
    int column = 0;
    qsizetype inName = -1;
    // Lets a check declare its result right in an else-if condition and use the column in the
    // branch.
    explicit operator bool() const { return column > 0; }
};

// Looks the name up in its line again to turn a place in the name into a column: the third
// character of a name that starts at offset 8 gives column 11 and place 2. An empty name, or one
// not found, gives column 0.
ControlAt controlIn(QStringView line, QStringView name, qsizetype from = 0)
{
    const qsizetype start = name.isEmpty() ? -1 : line.indexOf(name, from);
    for (qsizetype i = 0; start >= 0 && i < name.size(); ++i)
        if (StoredText::isControl(name.at(i)))
            return {int(start + i) + 1, i};
    return {};
}

QString controlRefused(const char* what, QStringView name, const ControlAt& control)
{
    // Both values go in with one call, so a percent sign in the name is left as it is.
    return QStringLiteral("%1 of printable characters; %2 cannot be stored")
        .arg(QLatin1String(what), StoredText::named(name, control.inName));
}

} // namespace

QString WorkoutText::heading(const QString& category, const QString& name)
{
    // read splits a heading at this same separator, blanks included, so the two must change
    // together.
    return category.trimmed() + QStringLiteral(" / ") + name.trimmed();
}

WorkoutText WorkoutText::read(QStringView text)
{
    WorkoutText w;
    const QList<TextLine> lines = splitLines(text);
    qsizetype i = 0;
    // Passes over blank lines and comments between the parts of the text. Comments among a set's
    // own lines are not skipped here; they stay in the piece handed to Notation, which keeps its
    // line count right.
    auto skipQuiet = [&] {
        while (i < lines.size() && (lines[i].text.trimmed().isEmpty() || isComment(lines[i].text)))
            ++i;
    };
    skipQuiet();
    // A text of nothing but blank lines and comments gets its error on the last line.
    if (i >= lines.size()) {
        w.errors << at(lines.isEmpty() ? 1 : lines.last().number, 1,
                       QStringLiteral("WORKOUT and the workout's name, for example WORKOUT MONDAY"));
        return w;
    }
    {
        const TextLine& first = lines[i];
        const QStringView content = first.text.trimmed();
        const int column = firstColumn(first.text);
        // The keyword may be in any case but must stand alone: "workout Monday" is accepted,
        // "WORKOUTS" is not.
        const bool keyword = content.size() >= 7 &&
                             content.left(7).compare(QLatin1String("WORKOUT"), Qt::CaseInsensitive) == 0 &&
                             (content.size() == 7 || content.at(7).isSpace());
        w.nameLine = first.number;
        if (!keyword) {
            w.errors << at(first.number, column,
                           QStringLiteral("WORKOUT and the workout's name, for example WORKOUT MONDAY"));
        } else {
            w.name = content.mid(7).trimmed().toString();
            // At most one error is told per name, the length coming before control characters. The
            // search for those starts behind the keyword, at leading blanks plus 7, so with two
            // blanks in front it begins at offset 9 and cannot hit letters of WORKOUT itself.
            if (w.name.isEmpty())
                w.errors << at(first.number, int(first.text.size()) + 1,
                               QStringLiteral("the workout's name"));
            else if (w.name.size() > kNameWidth)
                w.errors << at(first.number, column + 8,
                               QStringLiteral("a workout name of at most %1 characters").arg(kNameWidth));
            else if (const ControlAt c =
                         controlIn(first.text, w.name, (content.data() - first.text.data()) + 7))
                w.errors << at(first.number, c.column, controlRefused("a workout name", w.name, c));
        }
        // The line is used up even when it was refused, so the sets below are still read and their
        // errors told in the same run.
        ++i;
    }
    // Each round takes one entry, its heading and the lines directly below it, and moves on at
    // least one line.
    for (;;) {
        skipQuiet();
        if (i >= lines.size())
            break;
        const TextLine& head = lines[i];
        Entry entry;
        entry.line = head.number;
        const QStringView content = head.text.trimmed();
        const int column = firstColumn(head.text);
        // The slash needs a blank on both sides, so FREE/BACK is a plain name. The first one
        // splits: "MAIN / A / B" is category MAIN and set "A / B".
        const qsizetype slash = content.indexOf(QLatin1String(" / "));
        if (slash >= 0) {
            entry.hasCategory = true;
            entry.category = content.left(slash).trimmed().toString();
            entry.name = content.mid(slash + 3).trimmed().toString();
        } else {
            entry.name = content.toString();
        }
        if (entry.hasCategory && entry.category.isEmpty())
            w.errors << at(head.number, column, QStringLiteral("the category before the /"));
        else if (entry.category.size() > kNameWidth)
            w.errors << at(head.number, column,
                           QStringLiteral("a category of at most %1 characters").arg(kNameWidth));
        else if (const ControlAt c = controlIn(head.text, entry.category))
            w.errors << at(head.number, c.column, controlRefused("a category", entry.category, c));
        if (entry.name.isEmpty())
            w.errors << at(head.number, int(head.text.size()) + 1,
                           QStringLiteral("the set's name after the /"));
        else if (entry.name.size() > kNameWidth)
            w.errors << at(head.number, column,
                           QStringLiteral("a set name of at most %1 characters").arg(kNameWidth));
        else if (const ControlAt c = controlIn(
                     head.text, entry.name, slash >= 0 ? (content.data() - head.text.data()) + slash + 3 : 0))
            w.errors << at(head.number, c.column, controlRefused("a set name", entry.name, c));
        ++i;
        // The set's lines run to the next blank line.
        const qsizetype from = i;
        // Only a blank line ends the set. A second heading directly under the first, with no blank
        // line between, is read as one of its lines.
        while (i < lines.size() && !lines[i].text.trimmed().isEmpty())
            ++i;
        // Comments alone do not make a set's rows; such an entry counts as a mention of an
        // existing set by name.
        bool anyLine = false;
        for (qsizetype k = from; k < i; ++k)
            anyLine = anyLine || !isComment(lines[k].text);
        if (anyLine) {
            entry.hasLines = true;
            const qsizetype start = lines[from].start;
            const qsizetype end = lines[i - 1].start + lines[i - 1].text.size();
            entry.set = Notation::read(text.mid(start, end - start));
            for (const Notation::Error& e : entry.set.errors)
                w.errors << at(lines[from].number + e.line - 1, e.column, e.expected);
        }
        // Entries with errors are kept too, so that store can check the rest of the text against
        // the library.
        w.sets.append(entry);
    }
    // Told only when nothing else is wrong, since another error may be the very reason that no set
    // was found.
    if (w.sets.isEmpty() && w.errors.isEmpty())
        w.errors << at(w.nameLine + 1, 1, QStringLiteral("a set's heading under the WORKOUT line"));
    return w;
}

std::optional<QString> WorkoutText::print(SetLibrary& sets, WorkoutLibrary& workouts, const QString& name)
{
    const WorkoutLibrary::StoredWorkout stored = workouts.read(name);
    // No value means that no such workout is stored, which differs from a workout without sets:
    // that one prints its WORKOUT line alone.
    if (!stored.exists())
        return std::nullopt;
    QStringList setNames;
    for (const WorkoutRow& row : stored.rows)
        setNames << row.set;
    return print(sets, stored.name, setNames);
}

QString WorkoutText::print(SetLibrary& sets, const QString& name, const QStringList& setNames)
{
    QString text = QStringLiteral("WORKOUT ") + name.trimmed() + QLatin1Char('\n');
    // Names whose rows are already in the text. Writing them once keeps a repeated set short, and
    // store finds the later mention among the sets it has met.
    QHash<QString, bool> written;
    for (const QString& each : setNames) {
        // The blank line ends the set before; without it read would take the next heading for one
        // of that set's lines.
        text += QLatin1Char('\n');
        const QString setName = each.trimmed();
        // Named alone where it occurred before, and where no set answers to the name any more.
        const QString category = written.contains(setName) ? QString() : sets.answeringCategory(setName);
        if (category.isEmpty()) {
            text += setName + QLatin1Char('\n');
            continue;
        }
        written.insert(setName, true);
        const SetLibrary::StoredSet set = sets.read(category, setName);
        text += heading(category, setName) + QLatin1Char('\n');
        text += Notation::set(set.setRepeats, set.rows);
    }
    return text;
}

QStringList WorkoutText::store(store::Session& session, QStringView text)
{
    // Errors of reading do not stop here: they go along in the result and are reported together
    // with those found against the library.
    return store(session, read(text));
}

// An empty list means stored; otherwise it holds the errors. The checks come first and write
// nothing, and saving starts only when they have found no error.
QStringList WorkoutText::store(store::Session& session, const WorkoutText& w)
{
    SetLibrary sets(session);
    WorkoutLibrary workouts(session);
    sets.open();
    // The errors of the lines and of what the library holds, every one, in the order of the text.
    QStringList errors = w.errors;
    const auto inTextOrder = [](QStringList list) {
        const auto lineOf = [](const QString& e) {
            return e.section(QLatin1Char(','), 0, 0).mid(5).toInt();
        };
        std::stable_sort(list.begin(), list.end(),
                         [&](const QString& a, const QString& b) { return lineOf(a) < lineOf(b); });
        return list;
    };
    // An empty name comes from a WORKOUT line already refused, so it is not looked up.
    if (!w.name.isEmpty() && workouts.checkName(w.name).result == WorkoutLibrary::NameCheck::Used)
        errors << at(w.nameLine, 1, QStringLiteral("another name; a workout is already named ") + w.name);
    // What the tables' code pages cannot hold is refused before anything is looked up or stored.
    const QString workoutRefusal =
        StoredText::refusal(QStringLiteral("the workout name"), w.name, workouts.workoutTable());
    if (!workoutRefusal.isEmpty())
        errors << at(w.nameLine, 1, workoutRefusal);
    const store::CodePage setCodePage = sets.setTable().codePage();
    // Keyed by line number, which is unique to an entry, while a set name may occur more than
    // once.
    QSet<int> unheld; // heading lines refused for their code page
    for (const Entry& entry : w.sets) {
        QStringList refusals{StoredText::refusal(QStringLiteral("the category"), entry.category, setCodePage),
                             StoredText::refusal(QStringLiteral("the set name"), entry.name, setCodePage)};
        for (const IntervalRow& row : entry.set.rows)
            refusals << StoredText::refusal(QStringLiteral("the stroke"), row.stroke(), setCodePage);
        // An empty text stands for no refusal. Of the real ones only the first is told, at the
        // heading, even when it concerns a stroke further down.
        refusals.removeAll(QString());
        if (refusals.isEmpty())
            continue;
        errors << at(entry.line, 1, refusals.first());
        unheld.insert(entry.line);
    }

    struct Known
    {
        int line = 0;
        QString category;
        long long setRepeats = 1;
        QList<IntervalRow> rows;
        bool isNew = false;
        // The totals its workout rows take: a stored set's as the library holds them, a new set's
        // those of its rows.
        long long distance = 0;
        long long seconds = 0;
    };
    QHash<QString, Known> known; // by set name: the sets of this text, and the stored ones met
    QList<WorkoutRow> rows;
    QList<const Entry*> newSets;
    for (const Entry& entry : w.sets) {
        const int line = entry.line;
        if (unheld.contains(line))
            continue;
        // Looks among the sets met so far before asking the library, and remembers what it reads,
        // so a stored set mentioned five times is read once. The pointer leads into the hash,
        // where an insert may move things, so it must not be used after one.
        auto stored = [&]() -> const Known* {
            if (auto it = known.constFind(entry.name); it != known.cend())
                return &it.value();
            const QString category = sets.answeringCategory(entry.name);
            if (category.isEmpty())
                return nullptr;
            const SetLibrary::StoredSet s = sets.read(category, entry.name);
            return &known
                        .insert(entry.name,
                                Known{0, category, s.setRepeats, s.rows, false, s.setDistance, s.setLength})
                        .value();
        }();
        if (!entry.set.ok()) {
            // Told already; a later mention of the set is not an error of its own.
            known.insert(entry.name, Known{line, entry.category, entry.set.setRepeats, {}, true});
            continue;
        }
        // Rows without a category could not be filed as a new set, so the heading is asked for
        // even when a set of that name exists.
        if (entry.hasLines && !entry.hasCategory) {
            errors << at(line, 1,
                         QStringLiteral("CATEGORY / SET NAME above a set's lines, for example MAIN / ") +
                             entry.name);
            continue;
        }
        if (entry.hasLines) {
            if (stored) {
                // Writing a known set out again is accepted as a mention when its rows agree. This
                // is what lets a printed workout be stored under another name while its sets are
                // still in the library.
                if (!sameSet(entry.set, stored->setRepeats, stored->rows, !stored->isNew)) {
                    errors << at(
                        line, 1,
                        stored->isNew
                            ? QStringLiteral("the rows of line %1 again; the set %2 is written there "
                                             "with other rows")
                                  .arg(stored->line)
                                  .arg(entry.name)
                            : QStringLiteral("a name no set has with other rows; the set %1 of "
                                             "category %2 already has other rows (name it alone to "
                                             "use it, or give the new set another name)")
                                  .arg(entry.name, stored->category));
                    continue;
                }
            } else {
                // A row with a repeat count above 0 is required; a set of nothing but other rows
                // is refused here, before any saving begins.
                const bool anyInterval = std::any_of(entry.set.rows.cbegin(), entry.set.rows.cend(),
                                                     [](const IntervalRow& r) { return r.repeats() > 0; });
                if (!anyInterval) {
                    errors << at(line + 1, 1, QStringLiteral("at least one swim or rest row in the set"));
                    continue;
                }
                // The workout row needs the set's distance and time now, before the set is saved,
                // so they are calculated from the rows just read.
                const SetTotals totals = SetTotals::lencalc(entry.set.rows, entry.set.setRepeats);
                known.insert(entry.name, Known{line, entry.category, entry.set.setRepeats, entry.set.rows,
                                               true, totals.distance, totals.seconds});
                // The pointer leads into w.sets, which is constant here and outlives the list.
                newSets << &entry;
            }
        } else if (!stored) {
            errors << at(line, 1,
                         QStringLiteral("the name of a set; no set is named %1 (a new set needs its heading "
                                        "CATEGORY / SET NAME and its lines)")
                             .arg(entry.name));
            continue;
        } else if (entry.hasCategory && stored->category != entry.category) {
            errors << at(line, 1,
                         QStringLiteral("the set's own category; %1 is filed under %2")
                             .arg(entry.name, stored->category));
            continue;
        }
        // Each accepted mention becomes a row of its own, numbered from 1, so a set swum twice in
        // the workout stands in it twice.
        const Known& set = known.value(entry.name);
        rows.append(WorkoutRow{int(rows.size()) + 1, entry.name, set.distance, set.seconds});
    }
    // Nothing has been saved up to this point, so any error leaves the library as it was.
    if (!errors.isEmpty())
        return inTextOrder(errors);

    // The library grows by the new sets' rows at once rather than step by step.
    qint64 newRows = 0;
    for (const Entry* entry : newSets)
        newRows += entry->set.rows.size();
    store::Table& setTable = sets.setTable();
    setTable.reserve(setTable.recordCount() + newRows);
    try {
        session.inOneUnit([&] {
            // The new sets are saved before the workout, because its rows name them and saveNew
            // can refuse a workout whose sets are gone.
            for (const Entry* entry : newSets) {
                SetLibrary::Draft draft;
                draft.category = entry->category;
                draft.name = entry->name;
                draft.setRepeats = entry->set.setRepeats;
                draft.rows = entry->set.rows;
                // Some of these refusals repeat checks made above, but the library has the last
                // word, since another program may have changed it meanwhile. Each one adds its
                // message and leaves the unit by the throw.
                switch (sets.save(draft)) {
                case SetLibrary::SaveResult::Saved:
                    break;
                case SetLibrary::SaveResult::NameUsed:
                    errors << at(entry->line, 1, QStringLiteral("a name no other set has"));
                    throw Refused{};
                case SetLibrary::SaveResult::NoRows:
                    errors << at(entry->line + 1, 1,
                                 QStringLiteral("at least one swim or rest row in the set"));
                    throw Refused{};
                case SetLibrary::SaveResult::TooLarge:
                    errors << at(entry->line, 1,
                                 QStringLiteral("a set whose rows and totals fit the library's columns"));
                    throw Refused{};
                case SetLibrary::SaveResult::TextRefused:
                    errors << at(entry->line, 1, sets.textRefusal(draft));
                    throw Refused{};
                }
            }
            // Runs only after every new set was saved. A refusal here leaves the unit in the same
            // way, with the message placed at the WORKOUT line, or below it when the workout has
            // no rows.
            switch (workouts.saveNew(w.name, 0, rows)) {
            case WorkoutLibrary::SaveResult::Saved:
                break;
            case WorkoutLibrary::SaveResult::NameUsed:
                errors << at(w.nameLine, 1, QStringLiteral("a name no workout has"));
                throw Refused{};
            case WorkoutLibrary::SaveResult::NoRows:
                errors << at(w.nameLine + 1, 1, QStringLiteral("a set's heading under the WORKOUT line"));
                throw Refused{};
            case WorkoutLibrary::SaveResult::TooLarge:
                errors << at(w.nameLine, 1,
                             QStringLiteral("a workout whose totals fit the library's columns"));
                throw Refused{};
            case WorkoutLibrary::SaveResult::SetGone:
                errors << at(w.nameLine, 1,
                             QStringLiteral("sets the library holds (another program deleted %1)")
                                 .arg(workouts.missingSets(rows).join(QStringLiteral(", "))));
                throw Refused{};
            case WorkoutLibrary::SaveResult::TextRefused:
                errors << at(w.nameLine, 1, workouts.checkName(w.name).refusal);
                throw Refused{};
            }
        });
    } catch (const Refused&) {
        // The list was empty when the unit began and each refusal adds one message before
        // throwing, so there is nothing to sort. Other exceptions are not caught here and go on to
        // the caller.
        return errors;
    }
    return {};
}

} // namespace vornella::library
