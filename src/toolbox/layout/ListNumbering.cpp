#include "toolbox/layout/ListNumbering.h"

#include "toolbox/document/DocEnums.h"

namespace nubo {

sLONG VListCounter::Next(const VDocNode& node) {
  if (node.GetType() != kDOC_NODE_TYPE_PARAGRAPH || node.GetListStyleType() == kListStyleNone) return 1;
  const sLONG level = node.GetMargin().left.GetNumberTWIPS();
  fCounts.erase(fCounts.upper_bound(level), fCounts.end());  // deeper lists are over
  const sLONG start = node.GetListStart();
  sLONG& count = fCounts[level];
  count = start != kListStartContinue ? start : count + 1;
  return count;
}

}  // namespace nubo
