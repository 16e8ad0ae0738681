// The document: the root of the body, and what belongs to the whole document: headers and
// footers of each section and page kind, floating nodes, bookmarks and user attributes.
// A copy of the document carries all of it.
#pragma once

#include <map>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "toolbox/core/VFile.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/VDocNode.h"
#include "toolbox/graphics/VPictureData.h"

namespace nubo {

// A named range of the body, which moves with edits.
struct VDocBookmark {
  VString name;
  sLONG start = 0;
  sLONG end = 0;
  bool operator==(const VDocBookmark&) const = default;
};

enum class eHeaderFooter { kHeader, kFooter };

class VDocText : public VDocNode {
 public:
  VDocText();
  // A document whose style sheets are those of the manager, shared with whoever else holds it
  // (null: a new manager).
  explicit VDocText(VRefPtr<VDocClassStyleManager> styles);
  ~VDocText() override;
  NUBO_DOC_NODE_CLONE(VDocText)

  // True when the runs name fonts by their full names ("Arial Bold"), as every new document
  // does; false for a document whose runs still name families, which a conversion brings to
  // full names.
  bool UseFontFullNames() const { return fUseFontFullNames; }
  void UseFontFullNames(bool useFullNames) { fUseFontFullNames = useFullNames; }

  // Headers and footers, one per section (from 1; 0 is what every section inherits) and page
  // kind. Setting null removes one.
  VDocNode* GetHeaderFooter(eHeaderFooter which, sLONG section, ePageSection pageKind) const;
  void SetHeaderFooter(eHeaderFooter which, sLONG section, ePageSection pageKind, VDocNode* container);
  VDocNode* GetHeader(sLONG section, ePageSection pageKind) const {
    return GetHeaderFooter(eHeaderFooter::kHeader, section, pageKind);
  }
  VDocNode* GetFooter(sLONG section, ePageSection pageKind) const {
    return GetHeaderFooter(eHeaderFooter::kFooter, section, pageKind);
  }
  // Whether a section's first page has a header or a footer of its own (the section's, or the
  // one every section inherits). Without, the first page shows those of its side.
  bool HasFirstPageHeaderFooter(sLONG section) const;
  // Every header or footer, ordered by section and page kind.
  std::vector<std::pair<std::pair<sLONG, ePageSection>, VDocNode*>> GetHeadersFooters(eHeaderFooter which) const;

  // Floating nodes (pictures and text boxes anchored to a page or section), in stacking order.
  void RegisterFixedNode(VDocNode* node);
  // Registers a node at a place in the stacking order (clamped); one already registered moves there.
  void InsertFixedNode(VDocNode* node, size_t index);
  void UnregisterFixedNode(VDocNode* node);
  const std::vector<VRefPtr<VDocNode>>& GetFixedNodes() const { return fFixedNodes; }
  void ClearFixedNodes();
  // Keeps only the floating node with this id.
  void ClearFixedNodesBut(const VString& id);

  // The node with the id in the body, a header, a footer or the floating nodes; null when
  // there is none. The caller gets a reference.
  VRefPtr<VDocNode> RetainNode(const VString& id) const;
  // The ones of `ids` that nodes of the document have, in one walk of all its nodes.
  std::unordered_set<VString> FindNodeIDs(const std::unordered_set<VString>& ids) const;

  // Bookmarks, in the order they were added. Positions are clamped to the body.
  void AddOrReplaceBookmark(const VString& name, sLONG start, sLONG end);
  bool RemoveBookmark(const VString& name);
  const VDocBookmark* FindBookmark(const VString& name) const;
  const std::vector<VDocBookmark>& GetBookmarkList() const { return fBookmarks; }
  // AddOrReplaceBookmark for each in turn, in one pass over the list however many there are.
  void AddOrReplaceBookmarks(const std::vector<VDocBookmark>& bookmarks);
  // Replaces every bookmark, keeping the order given; positions are clamped to the body.
  void SetBookmarkList(const std::vector<VDocBookmark>& bookmarks);
  // Moves the bookmarks for a replacement of [start, end) by `insertedLength` characters.
  void AdjustBookmarks(sLONG start, sLONG end, sLONG insertedLength);

  // The document's own folder, the one it was opened from: its relative references are taken
  // from there, and its linked files may be read from inside it (and from inside the folders
  // the host names, VLinkedFile.h). Empty for none.
  const VFilePath& GetBaseFolder() const { return fBaseFolder; }
  // The same as the picture data manager takes it: null for none.
  const VFilePath* GetPictureFolder() const { return fBaseFolder.IsEmpty() ? nullptr : &fBaseFolder; }
  void SetBaseFolder(const VFilePath& folder) { fBaseFolder = folder; }

  // Pictures the document holds under the URLs its nodes give (those a package brought): they
  // are shown in place of the files the URLs name, wherever the document goes.
  using HeldPictures = std::map<VString, VRefPtr<VPictureData>>;
  void SetHeldPictures(HeldPictures pictures);
  // Shares another document's held pictures (and its folder's meaning): for copies of content.
  void ShareHeldPictures(const VDocText& other) { fHeldPictures = other.fHeldPictures; }
  bool HoldsPictures() const { return fHeldPictures && !fHeldPictures->empty(); }
  // The held picture a URL stands for, or null.
  VRefPtr<VPictureData> RetainHeldPicture(const VString& url) const;
  // The picture a URL of the document stands for: a held one, else what the picture data
  // manager reads for it (VDocImagePictureDataManager::Retain, from the document's folder);
  // null with the reason in `outRefusal` when it cannot be had.
  VRefPtr<VPictureData> RetainLinkedPicture(const VString& url, VString* outRefusal = nullptr) const;

  // What the reader could not take in, once each in the order met: a linked picture or
  // style sheet that was not read, named with the reason ("picture ../x.png: does not
  // exist"). Only the document a reader made holds them; copies start without.
  const std::vector<VString>& GetImportWarnings() const { return fImportWarnings; }
  void AddImportWarning(const VString& warning);

  // The document's style sheets.
  VDocClassStyleManager* GetClassStyleManager() const { return fClassStyles.Get(); }

  // A page setting of a section (from 1) for a page kind: from the section's class for that
  // kind, the section's class, "section0", the document itself, and last the default.
  VDocProperty GetPageSectionProperty(eDocProperty id, sLONG section, ePageSection pageKind) const;

  // Properties of the host kept with the document; null when there are none.
  VJSONObject* GetUserAttributes() const { return fUserAttributes.Get(); }
  void SetUserAttributes(VJSONObject* attributes) { fUserAttributes = VRefPtr<VJSONObject>(attributes); }

 protected:
  VDocText(const VDocText& other);

 private:
  // Links a root container to this document, or unlinks it once this document no longer
  // holds it anywhere.
  void LinkRoot(VDocNode* node) {
    if (node) node->fOwnerDocument = this;
  }
  void UnlinkRoot(VDocNode* node);
  bool HoldsRoot(const VDocNode* node) const;

  using HeaderFooterKey = std::pair<sLONG, ePageSection>;
  std::map<HeaderFooterKey, VRefPtr<VDocNode>>& Slots(eHeaderFooter which) {
    return which == eHeaderFooter::kHeader ? fHeaders : fFooters;
  }
  const std::map<HeaderFooterKey, VRefPtr<VDocNode>>& Slots(eHeaderFooter which) const {
    return which == eHeaderFooter::kHeader ? fHeaders : fFooters;
  }

  std::map<HeaderFooterKey, VRefPtr<VDocNode>> fHeaders;
  std::map<HeaderFooterKey, VRefPtr<VDocNode>> fFooters;
  std::vector<VRefPtr<VDocNode>> fFixedNodes;
  std::vector<VDocBookmark> fBookmarks;
  VRefPtr<VJSONObject> fUserAttributes;
  VRefPtr<VDocClassStyleManager> fClassStyles;
  VFilePath fBaseFolder;
  std::vector<VString> fImportWarnings;
  std::shared_ptr<const HeldPictures> fHeldPictures;
  bool fUseFontFullNames = true;
};

}  // namespace nubo
