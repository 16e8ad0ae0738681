#include "toolbox/document/VDocParagraph.h"

#include <algorithm>

namespace nubo {

const std::shared_ptr<const VDocParagraph::Content>& VDocParagraph::EmptyContent() {
  static const auto empty = std::make_shared<const Content>();
  return empty;
}

VDocParagraph::VDocParagraph() : VDocNode(kDOC_NODE_TYPE_PARAGRAPH), fContent(EmptyContent()) {}

VDocParagraph::VDocParagraph(const VString& text, const VTreeTextStyle* styles) : VDocParagraph() {
  SetText(text, styles);
}

VDocParagraph::VDocParagraph(const VDocParagraph& other) : VDocNode(other), fContent(other.fContent) {}

const VTreeTextStyle* VDocParagraph::GetStyles() const {
  const VTreeTextStyle* styles = fContent->styles.Get();
  if (!styles) return nullptr;
  if (styles->GetChildCount() == 0 && styles->GetData()->IsUndefined(false, false)) return nullptr;
  return styles;
}

VDocParagraph::Content& VDocParagraph::WritableContent() {
  // A content that no copy shares is written in place: no other thread may hold this node.
  // The shared empty content always has another holder.
  if (fContent.use_count() > 1) fContent = std::make_shared<const Content>(*fContent);
  return const_cast<Content&>(*fContent);
}

VTreeTextStyle& VDocParagraph::WritableStyles() {
  Content& content = WritableContent();
  if (!content.styles) {
    content.styles = MakeRef<VTreeTextStyle>(content.text.GetLength());
  } else if (content.styles->GetRefCount() > 1) {
    content.styles = MakeRef<VTreeTextStyle>(*content.styles);  // a copy: its runs are shared until written
  }
  return *content.styles;
}

VTreeTextStyle* VDocParagraph::GetWritableStyles() { return &WritableStyles(); }

void VDocParagraph::SetText(VString text, const VTreeTextStyle* styles) {
  const sLONG length = text.GetLength();
  VRefPtr<VTreeTextStyle> runs;
  if (styles) {
    runs = MakeRef<VTreeTextStyle>(*styles);
    runs->GetData()->SetRange(0, length);
  }
  std::shared_ptr<const VTextStyle> mark = fContent->mark;
  fContent = text.IsEmpty() && !runs && !mark
                 ? EmptyContent()
                 : std::make_shared<const Content>(Content{std::move(text), std::move(runs), std::move(mark)});
  TextLengthChanged();
}

void VDocParagraph::ClampToCharacters(sLONG& start, sLONG& end) const {
  const VString& text = GetText();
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
  // With no character to follow, typed text takes the end mark's formatting.
  VRefPtr<VTreeTextStyle> marked;
  if (!styles && !text.IsEmpty() && GetText().IsEmpty() && fContent->mark) {
    VTextStyle format;
    format.AppendStyle(*fContent->mark, false, false);
    format.SetRange(0, text.GetLength());
    marked = MakeRef<VTreeTextStyle>(format);
    styles = marked.Get();
  }
  // `text` may be this paragraph's own: the runs take it before the characters change.
  if (fContent->styles || styles) WritableStyles().Replace(start, end, text, styles);
  VString changed = GetText();
  changed.Replace(text, start, end - start);
  WritableContent().text = std::move(changed);
  TextLengthChanged();
}

void VDocParagraph::ApplyStyle(const VTextStyle& style) {
  VTreeTextStyle& styles = WritableStyles();
  styles.ApplyStyle(style, GetText());
}

void VDocParagraph::ApplyMarkStyle(const VTextStyle& style) {
  auto mark = std::make_shared<VTextStyle>();
  if (fContent->mark) mark->AppendStyle(*fContent->mark, false, false);
  mark->AppendStyle(style, false, false);
  // A link and a reference belong to characters; the mark only passes on their formatting.
  if (const VTextStyleExt* ext = mark->GetStylesExt(); ext && ext->HasURLLink())
    mark->GetStylesExtAndCreate()->RemoveURLLink();
  mark->SetRange(0, 1);
  WritableContent().mark = std::move(mark);
}

VRefPtr<VDocParagraph> VDocParagraph::SplitAt(sLONG position) {
  sLONG end = GetText().GetLength();
  ClampToCharacters(position, end);
  auto tail = VRefPtr<VDocParagraph>::Adopt(new VDocParagraph(*this));
  tail->SetID(VString());  // a new node gets an id of its own
  tail->RemoveAllChildren();
  VRefPtr<VTreeTextStyle> tailStyles = fContent->styles ? WritableStyles().Split(position) : nullptr;
  tail->fContent =
      std::make_shared<const Content>(Content{GetText().SubString(position), std::move(tailStyles), fContent->mark});
  WritableContent().text.Truncate(position);
  TextLengthChanged();
  return tail;
}

void VDocParagraph::Join(const VDocParagraph& following) {
  const VString followingText = following.GetText();  // `following` may share this content
  const std::shared_ptr<const VTextStyle> followingMark = following.fContent->mark;
  if (fContent->styles || following.fContent->styles) {
    VTreeTextStyle& styles = WritableStyles();
    if (const VTreeTextStyle* followingStyles = following.fContent->styles.Get()) {
      styles.Join(*followingStyles);
    } else {
      styles.Join(VTreeTextStyle(followingText.GetLength()));
    }
  }
  Content& content = WritableContent();
  content.text.AppendString(followingText);
  content.mark = followingMark;  // the mark that stays is the following one's
  TextLengthChanged();
}

}  // namespace nubo
