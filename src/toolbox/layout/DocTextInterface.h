// The document interface of a text space on its own, without a view: the document's body, or
// one of its headers, footers or text boxes. Every change goes through the editor of the
// text space and marks the layout stale where it changed; nothing here lays the document
// out, so reading, changing and saving stay cheap.
//
// What belongs to the whole document (style sheets, bookmarks, settings, floating nodes,
// headers and footers, how references show) is the document's, whichever text space is
// asked. Page, column and section breaks go into the body only.
#pragma once

#include "toolbox/document/editing/VDocEditor.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

class VDocTextInterface final : public IDocText {
 public:
  // The interface of the text space whose root is `root` (the layout's document, or one of
  // its containers). The layout owns the interface and outlives it.
  VDocTextInterface(VDocTextLayout& layout, VDocNode& root);

  VDocNode* GetRoot() const { return fRoot.Get(); }

  // ---- Content ----
  VRefPtr<VDocText> CreateDocument(sLONG start, sLONG end) override;
  VRefPtr<VDocParagraph> CreateParagraph(sLONG start, sLONG end) override;
  void SetDocument(const VDocText* document, VDocClassStyleManager* styles, bool keepSettings) override;
  void SetParagraph() override {}
  void ReplaceDocument(const VDocText* fragment, sLONG start, sLONG end, sLONG options) override;
  void NormalizeRangeForReplacingWithTableContainer(sLONG& ioStart, sLONG& ioEnd,
                                                    const VDocText& fragment) const override {
    fEditor.NormalizeRangeForTableFragment(ioStart, ioEnd, fragment);
  }
  void DeleteContent(sLONG start, sLONG end, bool option) override;
  sLONG GetUserUnit() const override;
  sLONG GetDPI() const override;
  VRefPtr<VDocTextLayout> RetainDocTextLayout() override;
  void ResetParagraphStyle(bool keepClass, sLONG start, sLONG end) override;
  void MergeParagraphs(sLONG start, sLONG end) override;
  void UnMergeParagraphs(sLONG start, sLONG end) override;
  sLONG GetTextLength() const override { return fEditor.GetTextLength(); }
  bool SetText(const VString& text, const VTreeTextStyle* styles, sLONG start, sLONG end, bool splitReturns,
               bool insertOnly, bool measuredEnd) override;
  void GetText(VString& outText, sLONG start, sLONG end) const override { outText = fEditor.GetText(start, end); }
  UniChar GetUniChar(sLONG position) const override;

  // ---- Character styles ----
  bool ApplyStyle(const VTextStyle& style, bool select) override;
  VRefPtr<VTreeTextStyle> RetainStylesEx(sLONG start, sLONG end, bool withCharacterStyleSheets) const override;
  bool ApplyFontFamily(const VString& family, sLONG start, sLONG end) override;
  const VTextStyle* GetStyleRefAtPos(sLONG position, sLONG* outRunIndex) const override;
  const VTextStyle* GetStyleRefAtRange(sLONG start, sLONG end, sLONG* outRunIndex) const override;

  // ---- References and expressions ----
  bool HasSpanRefs() const override;
  bool HasPagingExpressions(sLONG start, sLONG end) const override;
  bool IsDocumentLayout() const override { return fRoot->GetType() == kDOC_NODE_TYPE_DOCUMENT; }
  bool ReplaceAndOwnSpanRef(VSpanTextRef* reference, sLONG start, sLONG end, sLONG options) override;
  bool UpdateSpanRefs() override { return false; }
  void FreezeExpressions(VDBLanguageContext* context, sLONG start, sLONG end) override;
  uLONG GetShowRefs() const override;
  void SetShowRefs(uLONG mode) override;
  void ForwardToActiveLayout(sLONG, sLONG, void*) override {}
  void EvalExpressions(VDBLanguageContext* context, sLONG start, sLONG end, VDocCacheOstrelExp* cache) override;

  // ---- Positions ----
  void CharPosFromUniform(sLONG&) const override {}
  void CharPosToUniform(sLONG&) const override {}
  void RangeFromUniform(sLONG&, sLONG&) const override {}
  void RangeToUniform(sLONG&, sLONG&) const override {}
  void AdjustRange(sLONG& ioStart, sLONG& ioEnd) const override;
  void AdjustPos(sLONG& ioPosition, bool toEnd) const override;

  // ---- Class styles ----
  bool ApplyClassStyleByID(const VDocClassStyle& style, const VString& id, bool resetOthers, bool select) override;
  bool ApplyClassStyle(const VDocClassStyle& style, bool resetOthers, bool select, sLONG start, sLONG end,
                       eDocNodeType type) override;
  bool ResetClass(sLONG start, sLONG end, eDocNodeType type) override;
  sLONG GetClassStyleCount(eDocNodeType type, bool withDefault) const override;
  void GetClassStyleName(sLONG index, VString& outName, eDocNodeType type, bool withDefault) const override;
  bool ApplyClass(const VString& name, bool applyStyle, sLONG start, sLONG end, eDocNodeType type) override;
  VRefPtr<VDocClassStyle> RetainClassStyle(const VString& name, eDocNodeType type, bool createIfAbsent) override;
  bool AddOrReplaceClassStyle(const VString& name, VDocClassStyle* style, eDocNodeType type) override;
  bool RemoveClassStyle(const VString& name, eDocNodeType type) override;
  bool RenameClassStyle(const VString& oldName, const VString& newName) override;
  bool ClearClassStyles(bool keepDefault) override;
  VRefPtr<VDocClassStyle> CreateClassStyleFromCharPos(sLONG position, eDocNodeType type) const override;
  VRefPtr<VDocClassStyle> CreateClassStyleFromCharRange(sLONG start, sLONG end, eDocNodeType type,
                                                        uLONG options) const override;
  VRefPtr<VDocClassStyle> CreateClassStyleFromCharRanges(const std::vector<std::pair<sLONG, sLONG>>& ranges,
                                                         eDocNodeType type, uLONG options) const override;
  void GetClassFromCharPos(VString& outName, sLONG position, eDocNodeType type) const override;

  // ---- Bookmarks and breaks ----
  bool AddOrReplaceBookmark(const VString& name, sLONG start, sLONG end) override;
  bool GetBookmarkRange(const VString& name, sLONG& outStart, sLONG& outEnd) const override;
  bool HasBookmark(const VString& name) const override;
  void GetBookmarkNames(std::vector<VString>& outNames) const override;
  bool RemoveBookmark(const VString& name) override;
  void InsertPageBreak(sLONG start, sLONG end) override;
  void InsertSectionBreak(sLONG start, sLONG end) override;
  void InsertColumnBreak(sLONG start, sLONG end) override;

  // ---- Nodes ----
  VRefPtr<VDocNode> RetainLayoutFromCharPos(sLONG position, eDocNodeType type) const override;
  bool AddFixedNode(VString& ioID, eDocNodeType type, const VDocClassStyle* style) override;
  bool RemoveFixedNode(const VString& id) override;
  bool MoveFixedNodeToFront(const VString& id) override;
  bool MoveFixedNodeToBehind(const VString& id) override;
  VRefPtr<VDocClassStyle> CreateClassStyle(const VString& id) const override;
  void GetNodesIDs(std::vector<VString>& outIDs, eDocNodeType type, sLONG start, sLONG end,
                   eDocRangeScope scope) const override;
  bool NewHeader(sLONG section, ePageSection pageKind) override;
  bool NewFooter(sLONG section, ePageSection pageKind) override;
  bool DeleteHeader(sLONG section, ePageSection pageKind) override;
  bool DeleteFooter(sLONG section, ePageSection pageKind) override;

 private:
  VDocText& GetDocument() const;
  VDocClassStyleManager& GetStyles() const;
  bool IsBody() const { return IsDocumentLayout(); }
  void ClampRange(sLONG& start, sLONG& end) const;
  // Marks [start, end) of this text space stale (the positions as they are after the edit).
  void TextChanged(sLONG start, sLONG end);
  // Marks the body's nodes stale that an edit of [start, end) changed across a table's edge,
  // outside the edited positions.
  void InvalidateAcrossTableEdges(sLONG start, sLONG end);
  // Marks everything stale: style sheets, settings or the whole content changed.
  void DocumentChanged();
  // Marks the text space that holds a node of the document stale.
  void NodeChanged(const VDocNode& node);
  // The paragraph at a position and the offset in it; null where the position has none.
  sDocTextLocation Locate(sLONG position) const { return fEditor.Locate(position); }
  bool NewHeaderFooter(eHeaderFooter which, sLONG section, ePageSection pageKind);
  bool DeleteHeaderFooter(eHeaderFooter which, sLONG section, ePageSection pageKind);
  bool MoveFixedNode(const VString& id, bool toFront);
  void InsertBreak(eDocBreak kind, sLONG start, sLONG end);

  VDocTextLayout& fLayout;
  VRefPtr<VDocNode> fRoot;
  VDocEditor fEditor;
};

// Helpers the interface's parts share.
namespace doc_text {
// Breaks are where the text is cut into pages, columns and sections, not how it looks.
bool IsBreakProperty(eDocProperty id);
// A new style sheet of a kind holding a node's class and own properties.
VRefPtr<VDocClassStyle> StyleOfNode(const VDocNode& node, eDocNodeType type);
// Removes what a node sets itself, but its breaks and the document's settings (dates, title,
// units); or, with `only`, just the properties that style sets.
void RemoveOwnProperties(VDocNode& node, const VDocClassStyle* only = nullptr);
}  // namespace doc_text

// Every paragraph under a node, in text order.
template <class Visit>
void ForEachParagraph(VDocNode& node, const Visit& visit) {
  if (node.GetType() == kDOC_NODE_TYPE_PARAGRAPH) {
    visit(static_cast<VDocParagraph&>(node));
    return;
  }
  for (sLONG i = 0; i < node.GetChildCount(); ++i) ForEachParagraph(*node.GetChild(i), visit);
}

// Every text space of a document: the body, the headers and footers, the floating nodes.
template <class Visit>
void ForEachTextSpace(VDocText& document, const Visit& visit) {
  visit(static_cast<VDocNode&>(document));
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter})
    for (const auto& entry : document.GetHeadersFooters(which)) visit(*entry.second);
  for (const auto& node : document.GetFixedNodes()) visit(*node);
}

}  // namespace nubo
