// Reading attributes of one word of the 10-page and the 1,000-page report: the cost follows
// the word, not the document, and nothing is laid out (the "pages" counter stays 0).
//
// The reports come from the make-report tool that TESK_MAKE_REPORT names.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "attributes/AttributeTables.h"
#include "benchmarks/MakeReport.h"
#include "benchmarks/ReportDocument.h"
#include "objects/VTeskObject.h"
#include "toolbox/layout/IDocText.h"

namespace {

using namespace nubo;
using bench::MakeReport;

// One document per size, kept for the whole run.
VTeskObject* Report(int pages) {
  static std::map<int, VRefPtr<VTeskObject>> documents;
  VRefPtr<VTeskObject>& document = documents[pages];
  if (!document) {
    InitAttributeMaps();
    std::string html = MakeReport(pages);
    if (html.empty()) return nullptr;
    VRefPtr<VDocText> parsed = bench::ParseReport(html);
    if (!parsed) return nullptr;
    document = VRefPtr<VTeskObject>::Adopt(new VTeskObject(parsed.Get()));
  }
  return document.Get();
}

void ReadWordAttributes(benchmark::State& state) {
  VTeskObject* document = Report(static_cast<int>(state.range(0)));
  if (!document) {
    state.SkipWithError(bench::kNoReport);
    return;
  }
  // A word in the middle of the text.
  const sLONG middle = document->GetEnd() / 2;
  VRefPtr<ITeskIntf> word = VRefPtr<ITeskIntf>::Adopt(document->CreateRange(middle, middle + 5, kKindNone, false));
  const std::vector<uLONG> ids = {kAttrFontBold, kAttrFontSize, 71};
  const std::vector<eValueFormat> formats(ids.size(), kValueFormatDefault);
  std::vector<VJSONValue> values;
  for (auto _ : state) {
    values.clear();
    if (!word->GetAttributes(ids, formats, values) || values.size() != ids.size())
      state.SkipWithError("the word could not be read");
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["pages"] = document->GetTextLayout()->GetPageCount();
}
BENCHMARK(ReadWordAttributes)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
