// The numbers of list items, counted over the paragraphs of a container in order.
#pragma once

#include <map>

#include "toolbox/document/VDocNode.h"

namespace nubo {

// A paragraph with a list style takes the next number of its level (its left margin); one
// that gives a start number starts there. Other paragraphs leave the count alone, a level's
// count ends where a shallower item follows, and an item of another list style than the one
// before it at its level starts a new count.
class VListCounter {
 public:
  // The number the node shows; 1 for a node that is no list item.
  sLONG Next(const VDocNode& node);

 private:
  struct Count {
    sLONG value = 0;
    sLONG type = 0;  // eListStyleType
  };
  std::map<sLONG, Count> fCounts;  // by left margin in twips
};

}  // namespace nubo
