#pragma once

#include <cstdint>

#include <QString>

namespace volda::demo {

// What the demo municipality generator is asked for.
struct DemoOptions {
    QString outDir = QStringLiteral("demo");   // created; must not hold the databases yet
    int year = 2026;                            // exercise of the main database
    int scale = 1;                              // 1: a small town; 100: a large city
    std::uint64_t seed = 20260101;              // same seed, same databases
};

} // namespace volda::demo
