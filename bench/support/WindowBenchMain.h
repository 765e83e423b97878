#pragma once

#include "support/BenchData.h"
#include "support/Goals.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// The main of a benchmark that times windows: offscreen, with the full and the small shop
// generated before anything is timed, goals reported at the end.
inline int runWindowBenchmarks(int argc, char** argv, const char* program)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    BenchData::fullShopHome();
    BenchData::smallShopHome();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return Goals::report(program);
}
