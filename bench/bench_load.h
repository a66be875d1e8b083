// The machine's load beside a figure: on a shared machine a timing means little without it.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

namespace cabin::bench {

// The one-minute load average, or -1 where the system has none.
inline double LoadAverage() {
    double load[1] = {-1.0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

inline void ReportLoad(benchmark::State& state) { state.counters["load1"] = LoadAverage(); }

}  // namespace cabin::bench
