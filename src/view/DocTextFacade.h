// VTeskDocTextFacade: the editing view as a document interface. A document object attached
// to a view reads and changes the shown document through it, so that a scripting change is
// an edit of the view: one undo step, made in the header, footer or text box the view edits
// (or in the body), laid out and redrawn by the view.
//
// The facade is thin. Reads go to the text space the view edits; changes go to the view's
// operation of the same name, which records them. A few operations carry logic of their own:
// replacing and deleting text with the view's one-call replacement options, resetting
// classes, making and deleting headers and footers, and evaluating host expressions with the
// view's own context and cache.
//
// Changes that may be laid out once at the end of the host's access defer the view's layout
// update (VStyledTextEditView::ShouldDeferUpdateLayout) rather than laying out after each.
#pragma once

#include "toolbox/document/VDocText.h"
#include "toolbox/layout/IDocText.h"

namespace nubo {

class VTeskView;

class VTeskDocTextFacade final : public IDocText {
 public:
  // The facade of `view`, which owns it and outlives it.
  explicit VTeskDocTextFacade(VTeskView& view) : fView(view) {}
  VTeskDocTextFacade(const VTeskDocTextFacade&) = delete;
  VTeskDocTextFacade& operator=(const VTeskDocTextFacade&) = delete;

  // ---- Content ----
  VRefPtr<VDocText> CreateDocument(sLONG start, sLONG end) override;
  VRefPtr<VDocParagraph> CreateParagraph(sLONG start, sLONG end) override;
  void SetDocument(const VDocText* document, VDocClassStyleManager* styles, bool keepSettings) override;
  void SetParagraph() override {}
  void ReplaceDocument(const VDocText* fragment, sLONG start, sLONG end, sLONG options) override;
  void NormalizeRangeForReplacingWithTableContainer(sLONG& ioStart, sLONG& ioEnd,
                                                    const VDocText& fragment) const override {
    Edited().NormalizeRangeForReplacingWithTableContainer(ioStart, ioEnd, fragment);
  }
  void DeleteContent(sLONG start, sLONG end, bool option) override;
  sLONG GetUserUnit() const override;
  sLONG GetDPI() const override;
  VRefPtr<VDocTextLayout> RetainDocTextLayout() override;
  void ResetParagraphStyle(bool keepClass, sLONG start, sLONG end) override;
  void MergeParagraphs(sLONG start, sLONG end) override;
  void UnMergeParagraphs(sLONG start, sLONG end) override;
  sLONG GetTextLength() const override;
  bool SetText(const VString& text, const VTreeTextStyle* styles, sLONG start, sLONG end, bool splitReturns,
               bool insertOnly, bool measuredEnd) override;
  void GetText(VString& outText, sLONG start, sLONG end) const override;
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
  bool IsDocumentLayout() const override;
  bool ReplaceAndOwnSpanRef(VSpanTextRef* reference, sLONG start, sLONG end, sLONG options) override;
  // Reserved: always false.
  bool UpdateSpanRefs() override { return false; }
  // The view evaluates with its own language context: the one given is not used.
  void FreezeExpressions(VDBLanguageContext* context, sLONG start, sLONG end) override;
  uLONG GetShowRefs() const override;
  void SetShowRefs(uLONG mode) override;
  void ForwardToActiveLayout(sLONG selector, sLONG value, void* data) override;
  // The given cache's values join the view's cache; the view evaluates with its own context.
  void EvalExpressions(VDBLanguageContext* context, sLONG start, sLONG end, VDocCacheOstrelExp* cache) override;

  // ---- Positions ----
  void CharPosFromUniform(sLONG& ioPosition) const override;
  void CharPosToUniform(sLONG& ioPosition) const override;
  void RangeFromUniform(sLONG& ioStart, sLONG& ioEnd) const override;
  void RangeToUniform(sLONG& ioStart, sLONG& ioEnd) const override;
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
  // Made and deleted outside header and footer editing, recorded as one snapshot of the
  // document; false (and nothing recorded) when it exists already (is missing).
  bool NewHeader(sLONG section, ePageSection pageKind) override;
  bool NewFooter(sLONG section, ePageSection pageKind) override;
  bool DeleteHeader(sLONG section, ePageSection pageKind) override;
  bool DeleteFooter(sLONG section, ePageSection pageKind) override;

 private:
  // The text space the view edits: a focused header's, footer's or text box's, else the body's.
  IDocText& Edited() const;
  // Lays out once, at the end of the host's access, rather than after each change.
  void Defer() const;
  bool NewHeaderFooter(eHeaderFooter which, sLONG section, ePageSection pageKind);
  bool DeleteHeaderFooter(eHeaderFooter which, sLONG section, ePageSection pageKind);
  // Records the whole document as one undo step, outside header and footer editing.
  void RecordSnapshotOutsideAreas();

  VTeskView& fView;
};

}  // namespace nubo
