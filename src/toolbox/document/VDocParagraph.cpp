#include "toolbox/document/VDocParagraph.h"

#include <algorithm>

namespace nubo {

namespace {
const std::shared_ptr<const VString>& EmptyText() {
  static const auto empty = std::make_shared<const VString>();
  return empty;
}
}  // namespace

VDocParagraph::VDocParagraph() : VDocNode(kDOC_NODE_TYPE_PARAGRAPH), fText(EmptyText()) {}

VDocParagraph::VDocParagraph(const VString& text) : VDocParagraph() { SetText(text); }

void VDocParagraph::SetText(const VString& text) {
  fText = text.IsEmpty() ? EmptyText() : std::make_shared<const VString>(text);
  TextLengthChanged();
}

void VDocParagraph::ReplaceText(sLONG start, sLONG end, const VString& text) {
  sLONG length = fText->GetLength();
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  VString changed = *fText;
  changed.Replace(text, start, end - start);
  SetText(changed);
}

}  // namespace nubo
