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

VDocParagraph::VDocParagraph(const VString& text, const VTreeTextStyle* styles) : VDocParagraph() {
  SetText(text, styles);
}

VDocParagraph::VDocParagraph(const VDocParagraph& other) : VDocNode(other), fText(other.fText), fStyles(other.fStyles) {}

const VTreeTextStyle* VDocParagraph::GetStyles() const {
  if (!fStyles) return nullptr;
  if (fStyles->GetChildCount() == 0 && fStyles->GetData()->IsUndefined(false, false)) return nullptr;
  return fStyles.Get();
}

VTreeTextStyle& VDocParagraph::WritableStyles() {
  if (!fStyles) {
    fStyles = MakeRef<VTreeTextStyle>(fText->GetLength());
  } else if (fStyles->GetRefCount() > 1) {
    fStyles = MakeRef<VTreeTextStyle>(*fStyles);  // a copy: its runs are shared until written
  }
  return *fStyles;
}

VTreeTextStyle* VDocParagraph::GetWritableStyles() { return &WritableStyles(); }

void VDocParagraph::SetText(VString text, const VTreeTextStyle* styles) {
  const sLONG length = text.GetLength();
  fText = text.IsEmpty() ? EmptyText() : std::make_shared<const VString>(std::move(text));
  if (styles) {
    fStyles = MakeRef<VTreeTextStyle>(*styles);
    fStyles->GetData()->SetRange(0, length);
  } else {
    fStyles.Clear();
  }
  TextLengthChanged();
}

void VDocParagraph::ClampToCharacters(sLONG& start, sLONG& end) const {
  const VString& text = *fText;
  sLONG length = text.GetLength();
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  // A bound never falls between the two halves of a pair: a range widens to take in the
  // pair, a caret moves before it.
  auto insidePair = [&text, length](sLONG at) {
    return at > 0 && at < length && IsLowSurrogate(text[at]) && IsHighSurrogate(text[at - 1]);
  };
  bool caret = start == end;
  if (insidePair(start)) --start;
  if (caret) {
    end = start;
  } else if (insidePair(end)) {
    ++end;
  }
}

void VDocParagraph::ReplaceText(sLONG start, sLONG end, const VString& text, const VTreeTextStyle* styles) {
  ClampToCharacters(start, end);
  VString changed = *fText;
  changed.Replace(text, start, end - start);
  if (fStyles || styles) WritableStyles().Replace(start, end, text, styles);
  fText = changed.IsEmpty() ? EmptyText() : std::make_shared<const VString>(std::move(changed));
  TextLengthChanged();
}

void VDocParagraph::ApplyStyle(const VTextStyle& style) { WritableStyles().ApplyStyle(style, *fText); }

VRefPtr<VDocParagraph> VDocParagraph::SplitAt(sLONG position) {
  sLONG end = fText->GetLength();
  ClampToCharacters(position, end);
  auto tail = VRefPtr<VDocParagraph>::Adopt(new VDocParagraph(*this));
  tail->SetID(VString());  // a new node gets an id of its own
  tail->RemoveAllChildren();
  VRefPtr<VTreeTextStyle> tailStyles = fStyles ? WritableStyles().Split(position) : nullptr;
  tail->fText = std::make_shared<const VString>(fText->SubString(position));
  tail->fStyles = tailStyles;
  fText = std::make_shared<const VString>(fText->SubString(0, position));
  TextLengthChanged();
  return tail;
}

void VDocParagraph::Join(const VDocParagraph& following) {
  if (fStyles || following.fStyles) {
    VTreeTextStyle& styles = WritableStyles();
    if (following.fStyles) {
      styles.Join(*following.fStyles);
    } else {
      styles.Join(VTreeTextStyle(following.GetText().GetLength()));
    }
  }
  fText = std::make_shared<const VString>(*fText + following.GetText());
  TextLengthChanged();
}

}  // namespace nubo
