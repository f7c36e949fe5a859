#pragma once

#include "core/Dialogs.h"
#include "LibraryListing.h"
#include "SetLibrary.h"
#include "StackedBars.h"
#include "WorkoutPrint.h"

#include <functional>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;

namespace vornella::library {

// A printed listing before it meets a page: the title and header lines every page carries, then
// blocks of lines (a set with its rows and total, a category, a workout) that the renderer keeps
// on one page where they fit, then the totals. The three report layouts SETRPT, WORKRPT and LIBRPT
// are the three builders.
struct Report
{
    struct Line
    {
        enum class Kind
        {
            Heading,
            Note,
            Row,
            Total,
            Picture // a line of a chart's block: the chart takes the block's picture lines
        };
        Kind kind = Kind::Row;
        QString text;
        QString right;    // right-aligned on the same line
        int picture = -1; // Picture: the chart, an index into pictures
        // A row's cells under the report's column headings, at the right of the page.
        QStringList columns = {};
    };

    // The first line is the block's heading; a block longer than a page repeats it on the next.
    using Block = QList<Line>;

    static inline const QString kYards = QStringLiteral("YARDS");

    QString title;
    // What a copy kept as a file is called: the set's or the workout's name, else the title.
    QString fileName;
    QStringList header;
    // Columns at the right of the page (the printed workout's lanes), headed on every page.
    QStringList columnHeadings;
    QList<Block> blocks;
    Block totals;
    // A report of thousands of sets makes its blocks one by one as they are painted, so that it
    // never holds them all: their sizes in lines, and the maker.
    QList<int> madeSizes;
    std::function<Block(qsizetype index)> makeBlock;

    qsizetype blockCount() const { return makeBlock ? madeSizes.size() : blocks.size(); }
    int blockSize(qsizetype index) const
    {
        return makeBlock ? madeSizes.at(index) : int(blocks.at(index).size());
    }
    Block block(qsizetype index) const { return makeBlock ? makeBlock(index) : blocks.at(index); }

    // Charts the report shows, each in a block of its own (a heading, then its picture lines). They
    // are painted by paintChart, which the screens' layer gives (Qt Charts); a report without one
    // leaves its charts out.
    QList<StackedBars> pictures;
    using ChartPainter =
        std::function<void(QPainter& painter, const QRectF& where, const StackedBars& chart)>;
    ChartPainter paintChart;
    // Adds a chart's block: its heading and `lines` lines of picture.
    void addPicture(const QString& heading, const StackedBars& chart, int lines);
    bool isPicture(qsizetype index) const
    {
        return !makeBlock && blocks.at(index).size() > 1 &&
               blocks.at(index).at(1).kind == Line::Kind::Picture;
    }

    // Every distance a report prints is followed by the unit the caller gives (distanceUnit of the
    // library, kYards for a library that names none).

    // SETRPT: each set with its repeats, its rows in coach notation and its total.
    static Report sets(const QList<SetLibrary::StoredSet>& sets, const QString& unit);
    // SETRPT over the named sets (category, name) as the library holds them, read again from the
    // library as each is painted; the library must stay as it is until the report is painted.
    static Report sets(SetLibrary& library, const QList<QPair<QString, QString>>& names, const QString& unit);
    // WORKRPT over PWORK: the workout's sets in order with their start times where the cursor has
    // them, the workout's totals and its end time; with lane columns, each row's send-off on each
    // lane and a line a lane below the totals.
    static Report workout(const WorkoutPrint::Cursor& cursor, const QString& unit);
    // LIBRPT over PLIB: the set library grouped by category, or the workout library by workout.
    static Report library(const LibraryListing& listing, const QString& unit);

    // One interval row of PWORK (which carries no count direction) in swim notation:
    // "4 x 100 FREE @ 1:30", "REST 1:00", "PAUSE".
    static QString notation(long long repeats, long long distance, const QString& stroke,
                            const QString& displayTime);
};

// What became of a printout: done, or the reason it was not.
struct PrintOutcome
{
    bool printed = false;
    QString problem;
    // The files the report was also saved as (Save as PDF in the preview), in order.
    QStringList savedTo;

    static PrintOutcome done() { return {true, QString(), {}}; }
    static PrintOutcome failed(const QString& why) { return {false, why, {}}; }
    // What the status of a screen says of a print done: "DONE" (done as given), or where the file went.
    QString doneStatus(const QString& done) const
    {
        return savedTo.isEmpty() ? done : QStringLiteral("SAVED AS ") + savedTo.join(QStringLiteral(", "));
    }
    // The message box that tells the coach a print failed.
    core::Dialogs::Message message() const
    {
        return {problem, QStringLiteral("PRINT FAILED"), core::Dialogs::Icon::Stop,
                core::Dialogs::Buttons::Ok, core::Dialogs::Answer::Ok};
    }
};

} // namespace vornella::library
