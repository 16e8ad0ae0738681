// The document interface of a text space: content, text and positions; and how the layout
// hands the interfaces out and marks what they changed.
#include "toolbox/layout/DocTextInterface.h"

#include <unicode/brkiter.h>

#include <algorithm>
#include <cmath>

#include "toolbox/core/VURL.h"
#include "toolbox/core/json/VJSONValue.h"
#include "toolbox/document/DocProperties.h"
#include "toolbox/layout/VDocTextLayout.h"

namespace nubo {

namespace {

// Links that call a host method: the scheme, then the method's name and number.
constexpr const char* kScriptMethodScheme = "qzmethod:";

// True when the node is the document, or a container of it: in its body, one of its headers
// or footers, or a floating node (or inside one of those).
bool BelongsTo(const VDocText& document, const VDocNode& node) {
  if (&node == &document) return true;
  return node.GetType() == kDOC_NODE_TYPE_DIV && node.GetDocumentNode() == &document;
}

// The grapheme boundary at or around `offset` of a text: itself when it is one, else the one
// before (or after, with `toEnd`).
sLONG GraphemeBoundary(const VString& text, sLONG offset, bool toEnd) {
  if (offset <= 0 || offset >= text.GetLength()) return offset;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> iterator(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !iterator) return offset;
  icu::UnicodeString shown(false, reinterpret_cast<const UChar*>(text.GetCPointer()), text.GetLength());
  iterator->setText(shown);
  // The iterator reads a position inside a surrogate pair as the pair's start.
  const bool insidePair = IsLowSurrogate(text[offset]) && IsHighSurrogate(text[offset - 1]);
  const sLONG codePoint = insidePair ? offset - 1 : offset;
  if (!insidePair && iterator->isBoundary(offset)) return offset;
  const sLONG before = iterator->isBoundary(codePoint) ? codePoint : iterator->preceding(codePoint);
  const sLONG after = iterator->following(before);
  return toEnd ? after : before;
}

// The header or footer a section's pages of a kind show, and the kind it was found under.
VRefPtr<VDocNode> RetainHeaderFooter(const VDocText& document, eHeaderFooter which, sLONG section,
                                     ePageSection& ioPageKind) {
  for (sLONG s : {section, sLONG(0)})
    for (ePageSection kind : {ioPageKind, kPAGE_SECTION_ALL})
      if (VDocNode* found = document.GetHeaderFooter(which, s, kind)) {
        ioPageKind = kind;
        return VRefPtr<VDocNode>(found);
      }
  return nullptr;
}

}  // namespace

bool doc_text::IsBreakProperty(eDocProperty id) {
  return std::find(std::begin(doc_editing::kBreakProperties), std::end(doc_editing::kBreakProperties), id) !=
         std::end(doc_editing::kBreakProperties);
}

void doc_text::RemoveOwnProperties(VDocNode& node, const VDocClassStyle* only) {
  auto isSetting = [](eDocProperty id) {
    const DocPropertyInfo* info = FindDocPropertyInfo(id);
    return info && info->inheritance == ePropInheritance::kDocument;
  };
  std::vector<eDocProperty> gone;
  for (const auto& [id, value] : node.GetProps())
    if (!IsBreakProperty(id) && !isSetting(id) && (!only || only->IsOverriden(id))) gone.push_back(id);
  for (eDocProperty id : gone) node.RemovePropA(id);
}

VRefPtr<VDocClassStyle> doc_text::StyleOfNode(const VDocNode& node, eDocNodeType type) {
  auto style = MakeRef<VDocClassStyle>(type, node.GetClass());
  for (const auto& [id, value] : node.GetProps()) style->SetProperty(id, value);
  return style;
}

// ---- The layout's side ----

IDocText* VDocTextLayout::GetDocumentInterface() { return GetDocumentInterface(fDocument.Get()); }

IDocText* VDocTextLayout::GetDocumentInterface(VDocNode* container) {
  if (!container || !BelongsTo(*fDocument, *container)) return nullptr;
  std::unique_ptr<IDocText>& slot = fInterfaces[container];
  if (!slot) slot = std::make_unique<VDocTextInterface>(*this, *container);
  return slot.get();
}

VRefPtr<VDocNode> VDocTextLayout::RetainHeaderLayout(sLONG section, ePageSection& ioPageKind) const {
  return RetainHeaderFooter(*fDocument, eHeaderFooter::kHeader, section, ioPageKind);
}

VRefPtr<VDocNode> VDocTextLayout::RetainFooterLayout(sLONG section, ePageSection& ioPageKind) const {
  return RetainHeaderFooter(*fDocument, eHeaderFooter::kFooter, section, ioPageKind);
}

bool VDocTextLayout::NewHeader(sLONG section, ePageSection pageKind) {
  return GetDocumentInterface()->NewHeader(section, pageKind);
}

bool VDocTextLayout::NewFooter(sLONG section, ePageSection pageKind) {
  return GetDocumentInterface()->NewFooter(section, pageKind);
}

bool VDocTextLayout::DeleteHeader(sLONG section, ePageSection pageKind) {
  return GetDocumentInterface()->DeleteHeader(section, pageKind);
}

bool VDocTextLayout::DeleteFooter(sLONG section, ePageSection pageKind) {
  return GetDocumentInterface()->DeleteFooter(section, pageKind);
}

VRefPtr<VDocClassStyle> VDocTextLayout::GetDocSettings() const {
  auto settings = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DOCUMENT);
  for (const auto& [id, value] : fDocument->GetProps()) settings->SetProperty(id, value);
  return settings;
}

void VDocTextLayout::SetAndRetainDocSettings(const VDocClassStyle* settings) {
  if (!settings) return;
  fDocument->ClearAllProps();
  for (const auto& [id, value] : settings->GetProps()) fDocument->SetProperty(id, value);
  InvalidateAll();
}

// ---- The interface ----

VDocTextInterface::VDocTextInterface(VDocTextLayout& layout, VDocNode& root)
    : fLayout(layout), fRoot(&root), fEditor(&root) {}

VDocText& VDocTextInterface::GetDocument() const { return *fLayout.GetDocument(); }

VDocClassStyleManager& VDocTextInterface::GetStyles() const { return *GetDocument().GetClassStyleManager(); }

void VDocTextInterface::ClampRange(sLONG& start, sLONG& end) const {
  const sLONG length = GetTextLength();
  if (end < 0) end = length;
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
}

void VDocTextInterface::InvalidateAcrossTableEdges(sLONG start, sLONG end) {
  auto isTable = [](const VDocNode* node) { return node && node->GetType() == kDOC_NODE_TYPE_TABLE; };
  // A deletion from a paragraph into a table leaves the table changed just after the edited
  // text, and one from a table into the paragraph after it leaves that paragraph changed.
  const sLONG last = fRoot->FindChildAt(end);
  const VDocNode* next = last >= 0 ? fRoot->GetChild(last + 1) : nullptr;
  if (next && (isTable(next) || isTable(fRoot->GetChild(last)))) fLayout.InvalidateParagraph(next);
  // One that took a table's last rows and ran on past it leaves the table changed just before.
  const sLONG first = start > 0 ? fRoot->FindChildAt(start - 1) : -1;
  const VDocNode* previous = first >= 0 ? fRoot->GetChild(first) : nullptr;
  if (isTable(previous)) fLayout.InvalidateParagraph(previous);
}

void VDocTextInterface::TextChanged(sLONG start, sLONG end) {
  if (IsBody()) {
    fLayout.InvalidateRange(start, end);
    InvalidateAcrossTableEdges(start, end);
  } else {
    fLayout.InvalidateArea(*fRoot);
  }
}

void VDocTextInterface::NodeChanged(const VDocNode& node) {
  if (&node == &GetDocument()) {
    DocumentChanged();
    return;
  }
  const VDocNode* top = &node;
  while (top->GetParent()) top = top->GetParent();
  if (top == &GetDocument()) {
    fLayout.InvalidateParagraph(&node);
  } else {
    // A header, footer or text box: laid out again, and the pages filled again when its
    // height changed. A floating node may have moved or changed size as well.
    fLayout.InvalidateArea(*top);
    const auto& fixed = GetDocument().GetFixedNodes();
    if (std::any_of(fixed.begin(), fixed.end(), [top](const auto& n) { return n.Get() == top; }))
      fLayout.InvalidateFixedNodes();
  }
}

void VDocTextInterface::DocumentChanged() { fLayout.InvalidateAll(); }

// ---- Content ----

VRefPtr<VDocText> VDocTextInterface::CreateDocument(sLONG start, sLONG end) { return fEditor.CopyRange(start, end); }

VRefPtr<VDocParagraph> VDocTextInterface::CreateParagraph(sLONG start, sLONG end) {
  ClampRange(start, end);
  const sDocTextLocation at = Locate(start);
  if (!at.paragraph) return nullptr;
  const VString& text = at.paragraph->GetText();
  const sLONG to = std::min(at.offset + (end - start), text.GetLength());
  VRefPtr<VDocNode> copy = at.paragraph->Clone();
  auto* paragraph = static_cast<VDocParagraph*>(copy.Get());
  const VTreeTextStyle* runs = at.paragraph->GetStyles();
  paragraph->SetText(text.SubString(at.offset, to - at.offset), runs ? runs->Extract(at.offset, to).Get() : nullptr);
  return VRefPtr<VDocParagraph>(paragraph);
}

namespace {

// Puts copies of the style sheets of `from` into `to`, replacing those of the same kind and name.
void TakeClassStyles(const VDocClassStyleManager& from, VDocClassStyleManager& to) {
  for (const auto& style : from.GetClassStyles())
    to.AddOrReplaceClassStyle(style->GetElementType(), style->GetClass(), style->CloneStyle().Get());
}

// What belongs to a whole document, taken from a copy of another: headers and footers,
// floating nodes, bookmarks, user attributes and style sheets.
void TakeDocumentParts(VDocText& document, VDocText& source) {
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter}) {
    for (const auto& entry : document.GetHeadersFooters(which))
      document.SetHeaderFooter(which, entry.first.first, entry.first.second, nullptr);
    for (const auto& entry : source.GetHeadersFooters(which))
      document.SetHeaderFooter(which, entry.first.first, entry.first.second, entry.second);
  }
  document.ClearFixedNodes();
  for (const auto& node : source.GetFixedNodes()) document.RegisterFixedNode(node.Get());
  document.SetBookmarkList(source.GetBookmarkList());
  document.SetUserAttributes(source.GetUserAttributes());
  // Linked pictures are read from where the content came from.
  if (!source.GetBaseFolder().IsEmpty()) document.SetBaseFolder(source.GetBaseFolder());
  if (source.HoldsPictures()) document.ShareHeldPictures(source);
  document.GetClassStyleManager()->Clear(false);
  TakeClassStyles(*source.GetClassStyleManager(), *document.GetClassStyleManager());
}

}  // namespace

void VDocTextInterface::SetDocument(const VDocText* document, VDocClassStyleManager* styles, bool keepSettings) {
  if (!document) return;
  VRefPtr<VDocNode> copy = document->Clone();
  auto& source = static_cast<VDocText&>(*copy);
  fRoot->RemoveAllChildren();
  // Taken all at once: removing the first child again and again would renumber the rest each time.
  std::vector<VRefPtr<VDocNode>> children;
  children.reserve(static_cast<size_t>(source.GetChildCount()));
  for (sLONG i = 0; i < source.GetChildCount(); ++i) children.emplace_back(source.GetChild(i));
  source.RemoveAllChildren();
  for (const VRefPtr<VDocNode>& child : children) fRoot->AddChild(child.Get());
  if (fRoot->GetChildCount() == 0) fRoot->AddChild(MakeRef<VDocParagraph>().Get());
  VDocText& target = GetDocument();
  if (IsBody()) {
    if (!keepSettings) {
      target.ClearAllProps();
      for (const auto& [id, value] : source.GetProps()) target.SetProperty(id, value);
      target.SetClass(source.GetClass());
    }
    TakeDocumentParts(target, source);
    // Linked pictures are read from the folder the content came from, wherever it is shown.
    target.SetBaseFolder(source.GetBaseFolder());
    target.ShareHeldPictures(source);
  } else {
    // A header, footer or text box takes the content; the style sheets it uses come along
    // where the document lacks them.
    for (const auto& style : source.GetClassStyleManager()->GetClassStyles())
      if (!GetStyles().RetainClassStyle(style->GetElementType(), style->GetClass()))
        GetStyles().AddOrReplaceClassStyle(style->GetElementType(), style->GetClass(), style->CloneStyle().Get());
  }
  if (styles) TakeClassStyles(*styles, GetStyles());
  DocumentChanged();
}

void VDocTextInterface::ReplaceDocument(const VDocText* fragment, sLONG start, sLONG end, sLONG /*options*/) {
  if (!fragment) return;
  // A document put into itself is copied first: the edit must not read what it changes.
  VRefPtr<VDocText> own;
  if (fragment == &GetDocument()) {
    own = fEditor.CopyRange(0, -1);
    fragment = own.Get();
  }
  fEditor.ReplaceWithFragment(start, end, *fragment);
  TextChanged(start, end);
}

void VDocTextInterface::DeleteContent(sLONG start, sLONG end, bool /*option*/) {
  fEditor.ReplaceText(start, end, VString());
  TextChanged(start, end);
}

sLONG VDocTextInterface::GetUserUnit() const { return GetDocument().GetUserUnit(); }

sLONG VDocTextInterface::GetDPI() const { return static_cast<sLONG>(std::lround(GetDocument().GetDPI())); }

VRefPtr<VDocTextLayout> VDocTextInterface::RetainDocTextLayout() { return VRefPtr<VDocTextLayout>(&fLayout); }

void VDocTextInterface::ResetParagraphStyle(bool keepClass, sLONG start, sLONG end) {
  ClampRange(start, end);
  for (VDocParagraph* paragraph : fEditor.GetParagraphs(start, end)) {
    // Breaks are where the text is cut into pages and sections, not how it looks: they stay.
    std::vector<std::pair<eDocProperty, VDocProperty>> kept;
    for (const auto& [id, value] : paragraph->GetProps())
      if (doc_text::IsBreakProperty(id)) kept.emplace_back(id, value);
    paragraph->ClearAllProps();
    for (const auto& [id, value] : kept) paragraph->SetProperty(id, value);
    if (!keepClass) paragraph->SetClass(VString());
  }
  TextChanged(start, end);
}

void VDocTextInterface::MergeParagraphs(sLONG start, sLONG end) {
  ClampRange(start, end);
  if (fEditor.MergeParagraphs(start, end)) TextChanged(start, end);
}

void VDocTextInterface::UnMergeParagraphs(sLONG start, sLONG end) {
  ClampRange(start, end);
  if (fEditor.UnmergeParagraphs(start, end)) TextChanged(start, end);
}

bool VDocTextInterface::SetText(const VString& text, const VTreeTextStyle* styles, sLONG start, sLONG end,
                                bool splitReturns, bool /*insertOnly*/, bool /*measuredEnd*/) {
  ClampRange(start, end);
  fEditor.ReplaceText(start, end, text, styles);
  const bool madeParagraphs = text.FindUniChar(kParagraphEnd) >= 0 || text.FindUniChar(u'\n') >= 0;
  if (!splitReturns && madeParagraphs) {
    // The returns stay line breaks: the paragraphs the text made are joined again, the one
    // after a final return included.
    const bool endsWithReturn = end > start && GetUniChar(end - 1) == kParagraphEnd;
    fEditor.MergeParagraphs(start, end + (endsWithReturn ? 1 : 0));
  }
  TextChanged(start, end);
  return true;
}

UniChar VDocTextInterface::GetUniChar(sLONG position) const {
  if (position < 0 || position >= GetTextLength()) return 0;
  const VString text = fEditor.GetText(position, position + 1);
  return text.IsEmpty() ? 0 : text[0];
}

// ---- Positions ----

void VDocTextInterface::AdjustPos(sLONG& ioPosition, bool toEnd) const {
  const sLONG length = GetTextLength();
  ioPosition = std::clamp(ioPosition < 0 ? length : ioPosition, 0, length);
  const sDocTextLocation at = Locate(ioPosition);
  if (!at.paragraph) return;
  const sLONG offset = GraphemeBoundary(at.paragraph->GetText(), at.offset, toEnd);
  ioPosition += offset - at.offset;
}

void VDocTextInterface::AdjustRange(sLONG& ioStart, sLONG& ioEnd) const {
  ClampRange(ioStart, ioEnd);
  AdjustPos(ioStart, false);
  AdjustPos(ioEnd, ioEnd > ioStart);
  ioEnd = std::max(ioStart, ioEnd);
}

// ---- Links to host methods ----

bool IDocText::IsURLScriptMethodOstrel(const VString& url) { return url.BeginsWith(VString(kScriptMethodScheme)); }

bool IDocText::MethodOstrelToURL(const VString& method, VString& outURL, const VJSONValue& methodNumber) {
  outURL.Clear();
  if (method.IsEmpty() || !methodNumber.IsNumber()) return false;
  const double number = methodNumber.GetNumber();
  if (!std::isfinite(number) || number < 0 || number != std::floor(number) || number > 2147483647.0) return false;
  outURL = VString(kScriptMethodScheme);
  outURL.AppendString(VURL::Encode(method, true, true, true));
  outURL.AppendUniChar(u'/');
  outURL.AppendLong(static_cast<sLONG8>(number));
  return true;
}

}  // namespace nubo
