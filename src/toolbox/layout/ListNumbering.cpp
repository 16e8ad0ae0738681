#include "toolbox/layout/ListNumbering.h"

#include "toolbox/document/DocEnums.h"

namespace nubo {

sLONG VListCounter::Next(const VDocNode& node) {
  if (node.GetType() != kDOC_NODE_TYPE_PARAGRAPH || node.GetListStyleType() == kListStyleNone) return 1;
  const sLONG level = node.GetMargin().left.GetNumberTWIPS();
  fCounts.erase(fCounts.upper_bound(level), fCounts.end());  // deeper lists are over
  const sLONG start = node.GetListStart();
  const sLONG type = node.GetListStyleType();
  auto [entry, fresh] = fCounts.try_emplace(level, Count{0, type});
  Count& count = entry->second;
  // A list of another style at the same level is a new list.
  if (!fresh && count.type != type) count = {0, type};
  count.value = start != kListStartContinue ? start : count.value + 1;
  return count.value;
}

}  // namespace nubo
