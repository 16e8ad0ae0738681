// The report the toolbox's benchmarks read: the file NUBO_BENCH_REPORT names (a business
// report made by the project's report maker); without it those benchmarks are skipped.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace nubo::bench {

inline constexpr const char* kReportVariable = "NUBO_BENCH_REPORT";

// Whether the variable names a file at all.
inline bool HasReportFile() { return std::getenv(kReportVariable) != nullptr; }

// The file's bytes, read once; empty when there is none.
inline const std::string& ReportBytes() {
  static const std::string bytes = [] {
    const char* path = std::getenv(kReportVariable);
    if (!path) return std::string();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }();
  return bytes;
}

// Skips the benchmark when the report is missing; true when it may run.
inline bool HaveReportBytes(benchmark::State& state) {
  if (!ReportBytes().empty()) return true;
  state.SkipWithError("NUBO_BENCH_REPORT names no file");
  return false;
}

}  // namespace nubo::bench
