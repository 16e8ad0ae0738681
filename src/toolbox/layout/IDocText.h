// The document interface: the one way in which the component reads and changes the text of a
// document. A text space (a document's body, or a header, footer or text box) answers it
// through its layout; an editing view answers it too, so that a change of a shown document
// becomes an undoable edit of the view.
//
// The operations keep their order: the view and the stand-alone layouts implement the same
// table. Positions count UTF-16 units of the text space, ends are exclusive and an end below 0
// is the end of the text. A reference inside the text is exactly one character whatever it
// shows, so uniform positions equal character positions; the conversions exist for callers
// that must not rely on it.
//
// Results named "retained" or "new" are references the caller holds.
#pragma once

#include <utility>
#include <vector>

#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"
#include "toolbox/document/DocTypes.h"

namespace nubo {

class VDBLanguageContext;  // the host's language context: opaque, handed to its delegate
class VDocCacheOstrelExp;
class VDocClassStyle;
class VDocClassStyleManager;
class VDocNode;
class VDocParagraph;
class VDocText;
class VDocTextLayout;
class VJSONValue;
class VSpanTextRef;
class VTextStyle;
class VTreeTextStyle;

// Asks RetainClassStyle for a style sheet of any kind.
constexpr eDocNodeType kDOC_NODE_TYPE_ANY = static_cast<eDocNodeType>(9);

// Which nodes of a range GetNodesIDs answers.
enum eDocRangeScope : sLONG {
  kDOC_RANGE_SCOPE_INTERSECT = 0,  // every node the range overlaps
  kDOC_RANGE_SCOPE_INSIDE = 1,     // only the nodes wholly inside it
};

class IDocText {
 public:
  virtual ~IDocText() = default;

  // 1. A copy of [start, end) as a document (the whole text copies everything the document holds).
  virtual VRefPtr<VDocText> CreateDocument(sLONG start, sLONG end) = 0;
  // 2. A copy of the paragraph at [start, end) with only that text.
  virtual VRefPtr<VDocParagraph> CreateParagraph(sLONG start, sLONG end) = 0;
  // 3. Replaces the whole content by a copy of a document; with a manager, its style sheets too.
  // In the body the copy brings everything the document holds, and its settings unless
  // `keepSettings`.
  virtual void SetDocument(const VDocText* document, VDocClassStyleManager* styles, bool keepSettings) = 0;
  // 4. Reserved: replacing one paragraph. Does nothing.
  virtual void SetParagraph() = 0;
  // 5. Replaces [start, end) by a copy of a fragment's content.
  virtual void ReplaceDocument(const VDocText* fragment, sLONG start, sLONG end, sLONG options) = 0;
  // Widens [start, end) before it is replaced by a fragment that holds a table, so that the
  // replacement cuts through no table (VDocEditor::NormalizeRangeForTableFragment).
  virtual void NormalizeRangeForReplacingWithTableContainer(sLONG& ioStart, sLONG& ioEnd,
                                                            const VDocText& fragment) const = 0;
  // 6. Deletes [start, end). The option is a view's, which hands it to the layout it edits;
  // the deletion is the same either way.
  virtual void DeleteContent(sLONG start, sLONG end, bool option) = 0;
  // 7, 8. The document settings' user unit and dpi.
  virtual sLONG GetUserUnit() const = 0;
  virtual sLONG GetDPI() const = 0;
  // 9. The document's layout, retained.
  virtual VRefPtr<VDocTextLayout> RetainDocTextLayout() = 0;
  // 10. Gives the paragraphs over the range the default paragraph style (unless `keepClass`)
  // and no own properties but their breaks.
  virtual void ResetParagraphStyle(bool keepClass, sLONG start, sLONG end) = 0;
  // 11, 12. Joins the paragraphs over the range (their ends become line breaks) and splits
  // them again at their line breaks.
  virtual void MergeParagraphs(sLONG start, sLONG end) = 0;
  virtual void UnMergeParagraphs(sLONG start, sLONG end) = 0;
  // 13.
  virtual sLONG GetTextLength() const = 0;
  // 14. Replaces [start, end) by text with the runs of `styles`, or the formatting of the
  // character before. With `splitReturns` a 13 of the text starts a paragraph, else it is a
  // line break. `insertOnly` and `measuredEnd` tune how a view records the replacement; the
  // text comes out the same. True when the text space took the text.
  virtual bool SetText(const VString& text, const VTreeTextStyle* styles, sLONG start, sLONG end, bool splitReturns,
                       bool insertOnly, bool measuredEnd) = 0;
  // 15, 16.
  virtual void GetText(VString& outText, sLONG start, sLONG end) const = 0;
  virtual UniChar GetUniChar(sLONG position) const = 0;
  // 17. Applies a character style over the range that the style carries; what it leaves unset
  // stays as it is.
  virtual bool ApplyStyle(const VTextStyle& style, bool select) = 0;
  // 18. The runs of [start, end), relative to start, retained, with what their paragraphs give
  // them filled in. With `withCharacterStyleSheets` the runs keep naming their style sheets
  // and the result carries the document's; without, the sheets' formatting is in the runs.
  virtual VRefPtr<VTreeTextStyle> RetainStylesEx(sLONG start, sLONG end, bool withCharacterStyleSheets) const = 0;
  // 19.
  virtual bool ApplyFontFamily(const VString& family, sLONG start, sLONG end) = 0;
  // 20, 21. Whether the text holds references, and whether [start, end) holds an expression
  // whose value depends on the page (page number, page count).
  virtual bool HasSpanRefs() const = 0;
  virtual bool HasPagingExpressions(sLONG start, sLONG end) const = 0;
  // 22. True when this text space is the document's body.
  virtual bool IsDocumentLayout() const = 0;
  // 23. Replaces [start, end) by a reference, which the text takes over; false when it could
  // not go in.
  virtual bool ReplaceAndOwnSpanRef(VSpanTextRef* reference, sLONG start, sLONG end, sLONG options) = 0;
  // 24, 25. The style at a position or over a range; `outRunIndex` receives the run's index
  // (-1 for none). Null when no run covers it.
  virtual const VTextStyle* GetStyleRefAtPos(sLONG position, sLONG* outRunIndex) const = 0;
  virtual const VTextStyle* GetStyleRefAtRange(sLONG start, sLONG end, sLONG* outRunIndex) const = 0;
  // 26. Reserved. Answers false.
  virtual bool UpdateSpanRefs() = 0;
  // 27. Evaluates the expressions of [start, end) and replaces each by its value as text.
  virtual void FreezeExpressions(VDBLanguageContext* context, sLONG start, sLONG end) = 0;
  // 28, 29. How references show: the kSpanRef* bits.
  virtual uLONG GetShowRefs() const = 0;
  virtual void SetShowRefs(uLONG mode) = 0;
  // 30. Passed on to the text space being edited (a view's focused header, footer or text box).
  virtual void ForwardToActiveLayout(sLONG selector, sLONG value, void* data) = 0;
  // 31. Evaluates the expressions of [start, end) into their cached values.
  virtual void EvalExpressions(VDBLanguageContext* context, sLONG start, sLONG end, VDocCacheOstrelExp* cache) = 0;
  // 32 to 35. Uniform positions.
  virtual void CharPosFromUniform(sLONG& ioPosition) const = 0;
  virtual void CharPosToUniform(sLONG& ioPosition) const = 0;
  virtual void RangeFromUniform(sLONG& ioStart, sLONG& ioEnd) const = 0;
  virtual void RangeToUniform(sLONG& ioStart, sLONG& ioEnd) const = 0;
  // 36, 37. Moves bounds off the middle of a surrogate pair or grapheme; `toEnd` moves a
  // position forward rather than back.
  virtual void AdjustRange(sLONG& ioStart, sLONG& ioEnd) const = 0;
  virtual void AdjustPos(sLONG& ioPosition, bool toEnd) const = 0;
  // 38. Applies a class style's properties to the node with the id, anywhere in the document
  // (a picture in the text included); with `resetOthers` the node first loses the properties
  // the style leaves unset. False for an unknown id.
  virtual bool ApplyClassStyleByID(const VDocClassStyle& style, const VString& id, bool resetOthers, bool select) = 0;
  // 39. Applies a class style's properties to the nodes of a kind over the range; with
  // `resetOthers` they first lose their own properties but breaks and document settings. A
  // container style of a page-section class changes that section's settings; a style whose
  // class is "__CLEAR__" also resets the nodes' class.
  virtual bool ApplyClassStyle(const VDocClassStyle& style, bool resetOthers, bool select, sLONG start, sLONG end,
                               eDocNodeType type) = 0;
  // 40. Paragraphs take "Normal"; other nodes lose their class.
  virtual bool ResetClass(sLONG start, sLONG end, eDocNodeType type) = 0;
  // 41, 42. The document's named style sheets of a kind; with `withDefault`, the default
  // paragraph style ("Normal") is the first.
  virtual sLONG GetClassStyleCount(eDocNodeType type, bool withDefault) const = 0;
  virtual void GetClassStyleName(sLONG index, VString& outName, eDocNodeType type, bool withDefault) const = 0;
  // 43. Sets the class of the nodes of a kind over the range ("__CLEAR__" resets it). With
  // `applyStyle` the nodes lose their own values of what the class's style sheet sets.
  virtual bool ApplyClass(const VString& name, bool applyStyle, sLONG start, sLONG end, eDocNodeType type) = 0;
  // 44. The style sheet of a kind and name, retained; null when there is none.
  virtual VRefPtr<VDocClassStyle> RetainClassStyle(const VString& name, eDocNodeType type,
                                                   bool createIfAbsent = false) = 0;
  // 45 to 48. Style sheets: the document keeps a copy of what it is given. Removing an unknown
  // one is true; removing a header's or footer's removes that header or footer. Renaming
  // renames what names it; "Normal" keeps its name.
  virtual bool AddOrReplaceClassStyle(const VString& name, VDocClassStyle* style, eDocNodeType type) = 0;
  virtual bool RemoveClassStyle(const VString& name, eDocNodeType type) = 0;
  virtual bool RenameClassStyle(const VString& oldName, const VString& newName) = 0;
  virtual bool ClearClassStyles(bool keepDefault) = 0;
  // 49, 50. A new style holding what the node of a kind at a position has, or what the nodes
  // of a kind over a range have (with the mixed markers where they differ). With
  // kClassStyleOptionInside or kClassStyleOptionOutside a border side counts only on the
  // nodes where it is an inner (or outer) side of the block, as those options write them.
  virtual VRefPtr<VDocClassStyle> CreateClassStyleFromCharPos(sLONG position, eDocNodeType type) const = 0;
  virtual VRefPtr<VDocClassStyle> CreateClassStyleFromCharRange(sLONG start, sLONG end, eDocNodeType type,
                                                                uLONG options) const = 0;
  // The same over several ranges, and nothing between them: the cells of a block of columns.
  virtual VRefPtr<VDocClassStyle> CreateClassStyleFromCharRanges(const std::vector<std::pair<sLONG, sLONG>>& ranges,
                                                                 eDocNodeType type, uLONG options) const = 0;
  // 51. The class of the node of a kind at a position; empty for none.
  virtual void GetClassFromCharPos(VString& outName, sLONG position, eDocNodeType type) const = 0;
  // 52 to 56. Bookmarks.
  virtual bool AddOrReplaceBookmark(const VString& name, sLONG start, sLONG end) = 0;
  virtual bool GetBookmarkRange(const VString& name, sLONG& outStart, sLONG& outEnd) const = 0;
  virtual bool HasBookmark(const VString& name) const = 0;
  virtual void GetBookmarkNames(std::vector<VString>& outNames) const = 0;
  virtual bool RemoveBookmark(const VString& name) = 0;
  // 57 to 59. Replaces [start, end) by a break; the body only takes breaks.
  virtual void InsertPageBreak(sLONG start, sLONG end) = 0;
  virtual void InsertSectionBreak(sLONG start, sLONG end) = 0;
  virtual void InsertColumnBreak(sLONG start, sLONG end) = 0;
  // 60. The innermost node of a kind holding the position, retained; null for none. Kind 0
  // gives the document, kind 1 the text space's own root when no container lies inside it
  // there, kind 3 the picture that a reference at the position shows.
  virtual VRefPtr<VDocNode> RetainLayoutFromCharPos(sLONG position, eDocNodeType type) const = 0;
  // 61 to 64. Floating nodes (pictures and text boxes): a new one of the kind with the
  // style's properties, anchor included (its id written to ioID; an id given there is kept,
  // false when the document has it already), removed, brought to the front, sent behind.
  // False for an unknown id.
  virtual bool AddFixedNode(VString& ioID, eDocNodeType type, const VDocClassStyle* style) = 0;
  virtual bool RemoveFixedNode(const VString& id) = 0;
  virtual bool MoveFixedNodeToFront(const VString& id) = 0;
  virtual bool MoveFixedNodeToBehind(const VString& id) = 0;
  // 65. A new style holding the properties of the node with the id; null when there is none.
  virtual VRefPtr<VDocClassStyle> CreateClassStyle(const VString& id) const = 0;
  // 66. The ids of the nodes of a kind over the range, in text order.
  virtual void GetNodesIDs(std::vector<VString>& outIDs, eDocNodeType type, sLONG start, sLONG end,
                           eDocRangeScope scope) const = 0;
  // 67 to 70. A section's header or footer for a page kind: made empty, or removed. False when
  // it already exists (is missing).
  virtual bool NewHeader(sLONG section, ePageSection pageKind) = 0;
  virtual bool NewFooter(sLONG section, ePageSection pageKind) = 0;
  virtual bool DeleteHeader(sLONG section, ePageSection pageKind) = 0;
  virtual bool DeleteFooter(sLONG section, ePageSection pageKind) = 0;

  // A link that calls a host method rather than opening an address.
  static bool IsURLScriptMethodOstrel(const VString& url);
  // The link that calls a host method by its name and number; false (and no URL) for an
  // empty name or a number that is not a whole number from 0.
  static bool MethodOstrelToURL(const VString& method, VString& outURL, const VJSONValue& methodNumber);
};

}  // namespace nubo
