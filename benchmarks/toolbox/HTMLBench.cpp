// HTML reading on a report of many pages, against libxml2 reading the same bytes alone.
// The report is the file NUBO_BENCH_REPORT names (a business report made by the project's
// report maker); without it these benchmarks are skipped.
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>

#include "benchmarks/ReportDocument.h"
#include "benchmarks/toolbox/ReportFile.h"

namespace nubo {
namespace {

using bench::HaveReportBytes;
using bench::ReportBytes;

void BM_ParseReport(benchmark::State& state) {
  if (!HaveReportBytes(state)) return;
  VString html = VString::FromUTF8(ReportBytes());
  const IDocHTMLParserSerializer* parser = VDocHTMLParserSerializer::Get();
  for (auto _ : state) {
    VRefPtr<VDocText> document =
        parser->Parse(html, kHTMLInputFragment, kCSSDefaultDPI, 0, true, nullptr, kHTMLParseDocument);
    benchmark::DoNotOptimize(document.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ReportBytes().size()));
}

void BM_Libxml2Alone(benchmark::State& state) {
  if (!HaveReportBytes(state)) return;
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
  if (!HaveReportBytes(state)) return;
  VRefPtr<VDocText> document = bench::ParseReport(ReportBytes());
  for (auto _ : state) benchmark::DoNotOptimize(document->Clone());
}

BENCHMARK(BM_ParseReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2Alone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyReport)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nubo
