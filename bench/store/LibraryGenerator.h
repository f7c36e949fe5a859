#pragma once

#include <QString>

namespace vornella::bench {

// Writes a large library into dataDir: about 15,000 sets in 60 categories (100,000 SET rows) and
// 20,000 WORKOUT rows, plus the other tables of an installation, for the benchmarks.
void generateLibrary(const QString& mainDir, int setRows = 100000, int workoutRows = 20000);

// A copy of a folder and everything below it, replacing what to held.
void copyFolder(const QString& from, const QString& to);

} // namespace vornella::bench
