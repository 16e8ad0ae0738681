// HTML reading on a report of many pages, against libxml2 reading the same bytes alone.
// The report is the file NUBO_BENCH_REPORT names (a business report made by the project's
// report maker); without it these benchmarks are skipped.
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "toolbox/document/VDocText.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"

namespace nubo {
namespace {

const std::string& ReportBytes() {
  static const std::string bytes = [] {
    const char* path = std::getenv("NUBO_BENCH_REPORT");
    if (!path) return std::string();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }();
  return bytes;
}

void BM_ParseReport(benchmark::State& state) {
  if (ReportBytes().empty()) {
    state.SkipWithError("NUBO_BENCH_REPORT names no file");
    return;
  }
  VString html = VString::FromUTF8(ReportBytes());
  const IDocHTMLParserSerializer* parser = VDocHTMLParserSerializer::Get();
  for (auto _ : state) {
    VRefPtr<VDocText> document = parser->Parse(html, 1, 96, 0, true, nullptr, kHTMLParseDocument);
    benchmark::DoNotOptimize(document.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ReportBytes().size()));
}

void BM_Libxml2Alone(benchmark::State& state) {
  if (ReportBytes().empty()) {
    state.SkipWithError("NUBO_BENCH_REPORT names no file");
    return;
  }
  const std::string& bytes = ReportBytes();
  for (auto _ : state) {
    htmlDocPtr doc = htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, "utf-8",
                                    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_CopyReport(benchmark::State& state) {
  if (ReportBytes().empty()) {
    state.SkipWithError("NUBO_BENCH_REPORT names no file");
    return;
  }
  VRefPtr<VDocText> document = VDocHTMLParserSerializer::Get()->Parse(VString::FromUTF8(ReportBytes()), 1, 96, 0, true,
                                                                      nullptr, kHTMLParseDocument);
  for (auto _ : state) benchmark::DoNotOptimize(document->Clone());
}

BENCHMARK(BM_ParseReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2Alone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyReport)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nubo
