#include "toolbox/layout/ListNumbering.h"

#include "toolbox/document/DocEnums.h"

namespace nubo {

sLONG VListCounter::Next(const VDocNode& paragraph) {
  if (paragraph.GetType() != kDOC_NODE_TYPE_PARAGRAPH) return 1;
  const VDocPropertyReader node(paragraph);
  const sLONG type = node.GetListStyleType();
  if (type == kListStyleNone) return 1;
  const sLONG level = node.GetMargin().left.GetNumberTWIPS();
  fCounts.erase(fCounts.upper_bound(level), fCounts.end());  // deeper lists are over
  const sLONG start = node.GetListStart();
  auto [entry, fresh] = fCounts.try_emplace(level, Count{0, type});
  Count& count = entry->second;
  // A list of another style at the same level is a new list.
  if (!fresh && count.type != type) count = {0, type};
  count.value = start != kListStartContinue ? start : count.value + 1;
  return count.value;
}

}  // namespace nubo
