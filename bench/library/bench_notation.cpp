// Swim notation on the large library (100,000 SET rows): every set printed as text, and the text
// read back line by line; each timed several times (median and worst). Every set must read back to
// its own rows, or the benchmark fails.
//
//   bench_notation [--keep DIR]
#include "core/Installation.h"
#include "EditorBench.h"
#include "library/Notation.h"
#include "store/Session.h"
#include "store/Table.h"

#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace vornella;
using library::IntervalRow;
using library::Notation;

namespace {

struct StoredSet
{
    QString heading;
    long long setRepeats = 1;
    QList<IntervalRow> rows;
};

// Every set of the SET table, its rows in record order.
QList<StoredSet> readLibrary(const QString& home)
{
    core::Installation installation(home);
    store::Session session(installation.mainDir(), installation.dataDir());
    store::Table& set = session.GF(QStringLiteral("0"), QStringLiteral("SET"), false);
    QList<StoredSet> sets;
    QHash<QString, qsizetype> index;
    for (qint64 r = 1; r <= set.recordCount(); ++r) {
        set.go(r);
        const QString name = set.text(QStringLiteral("NAME")).trimmed();
        auto it = index.find(name);
        if (it == index.end()) {
            it = index.insert(name, sets.size());
            sets.append({set.text(QStringLiteral("CATEGORY")).trimmed() + QStringLiteral(" / ") + name,
                         qRound64(set.number(QStringLiteral("SET_REP"))),
                         {}});
        }
        StoredSet& s = sets[*it];
        s.rows.append(IntervalRow::fromRecord(int(s.rows.size()) + 1, set));
    }
    return sets;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString home = bench::generatedLibrary(app.arguments(), dir.path());
    const QList<StoredSet> sets = readLibrary(home);
    qsizetype rows = 0;
    for (const StoredSet& s : sets)
        rows += s.rows.size();
    std::printf("%lld sets, %lld rows\n", static_cast<long long>(sets.size()), static_cast<long long>(rows));

    // The whole library as text: each set's heading and its lines, as export-text writes them.
    bench::Figures printing;
    QString library;
    QList<QString> texts;
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer t;
        t.start();
        QString text;
        text.reserve(library.size());
        QList<QString> perSet;
        perSet.reserve(sets.size());
        for (const StoredSet& s : sets) {
            perSet.append(Notation::set(s.setRepeats, s.rows));
            text += s.heading;
            text += QLatin1Char('\n');
            text += perSet.last();
            text += QLatin1Char('\n');
        }
        printing.add(t);
        library = std::move(text);
        texts = std::move(perSet);
    }
    const qsizetype lines = library.count(QLatin1Char('\n'));
    bench::report("print the whole library as text", printing, 100);
    std::printf("  %lld lines, %.1f MB of text\n", static_cast<long long>(lines), library.size() * 2 / 1e6);

    // Reading: every set's lines back into rows.
    bench::Figures reading;
    qsizetype setLines = 0;
    for (const QString& t : texts)
        setLines += t.count(QLatin1Char('\n'));
    int wrong = 0;
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer t;
        t.start();
        qsizetype read = 0;
        for (const QString& text : texts)
            read += Notation::read(text).rows.size();
        reading.add(t);
        if (read != rows)
            ++wrong;
    }
    bench::report("read every set's lines", reading, 0);
    std::printf("  %.2f M lines/s (median; target >= 1 M lines/s)\n",
                setLines / (reading.median() / 1e3) / 1e6);

    // Round trip: each set reads back to its own rows.
    for (qsizetype i = 0; i < sets.size(); ++i) {
        const Notation::Set back = Notation::read(texts.at(i));
        if (!back.ok() || back.setRepeats != sets.at(i).setRepeats ||
            !Notation::sameRows(back.rows, sets.at(i).rows))
            ++wrong;
    }
    std::printf("round trip: %s\n", wrong == 0 ? "every set reads back to its rows" : "FAILED");
    return wrong == 0 ? 0 : 1;
}
