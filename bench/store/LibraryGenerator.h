#pragma once

#include <QString>

namespace vornella::bench {

// Writes a large library into dataDir: about 15,000 sets in 60 categories (100,000 SET rows) and
// 20,000 WORKOUT rows, plus the other tables of an installation, for the benchmarks.
void generateLibrary(const QString& mainDir, int setRows = 100000, int workoutRows = 20000);

} // namespace vornella::bench
