// The reports the benchmarks measure: HTML of a given number of pages, written by the program
// that TESK_MAKE_REPORT names, run with the page count.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace nubo::bench {

// The report's HTML; empty when TESK_MAKE_REPORT is not set or the program wrote nothing.
inline std::string MakeReport(int pages) {
  const char* tool = std::getenv("TESK_MAKE_REPORT");
  if (!tool) return {};
  const std::string command = std::string(tool) + " " + std::to_string(pages);
  std::string html;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[1 << 16];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) html.append(buffer, read);
    pclose(pipe);
  }
  return html;
}

}  // namespace nubo::bench
