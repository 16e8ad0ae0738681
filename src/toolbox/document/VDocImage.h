// Pictures: a node whose source is a URL (a picture id, a data URI or a file beside the
// document), with its alternative text and the host expression it may come from.
#pragma once

#include <mutex>

#include "toolbox/core/VFile.h"
#include "toolbox/document/VDocNode.h"
#include "toolbox/graphics/VPictureData.h"

namespace nubo {

class VDocCacheOstrelExp;
class VDocText;

class VDocImage : public VDocNode {
 public:
  VDocImage();
  explicit VDocImage(const VString& source);

  VString GetSource() const { return GetImgSource(); }
  // A new source drops the cached picture.
  void SetSource(const VString& source);
  VString GetAltText() const { return GetImgAltText(); }
  void SetAltText(const VString& text) { SetImgAltText(text); }

  // The picture of the source, read once and kept; null when it cannot be had (the node
  // keeps its URL and shows its alternative text). The source is `document`'s
  // (VDocText::RetainLinkedPicture), else that of the node's own document.
  VRefPtr<VPictureData> RetainCachedPictureData(const VDocText* document = nullptr) const;
  void ClearCachedImage();

  // Asks the host for the picture of the node's expression, in its language context: the
  // value kept in `cache` first (when it still names a picture), else the host's, which the
  // cache then keeps. The picture becomes the node's source, so that it shows, is exported
  // and is saved as it was last computed. True when the source changed; false, with the
  // node unchanged, without an expression, a context or a delegate, or when the host gives
  // no picture.
  bool ComputeExpression(void* hostContext, VDocCacheOstrelExp* cache);

  NUBO_DOC_NODE_CLONE(VDocImage)

 protected:
  VDocImage(const VDocImage& other);

 private:
  mutable std::mutex fCacheLock;
  mutable VRefPtr<VPictureData> fCached;
  mutable bool fCacheTried = false;
};

// Tables, rows and cells: nodes of their kinds; their layout lies with the text layout.
class VDocTable : public VDocNode {
 public:
  VDocTable() : VDocNode(kDOC_NODE_TYPE_TABLE) {}
  NUBO_DOC_NODE_CLONE(VDocTable)

 protected:
  VDocTable(const VDocTable&) = default;
};

class VDocTableRow : public VDocNode {
 public:
  VDocTableRow() : VDocNode(kDOC_NODE_TYPE_TABLEROW) {}
  NUBO_DOC_NODE_CLONE(VDocTableRow)

 protected:
  VDocTableRow(const VDocTableRow&) = default;
};

class VDocTableCell : public VDocNode {
 public:
  VDocTableCell() : VDocNode(kDOC_NODE_TYPE_TABLECELL) {}
  NUBO_DOC_NODE_CLONE(VDocTableCell)

 protected:
  VDocTableCell(const VDocTableCell&) = default;
};

// A container with a text space of its own: a header, a footer or a text box.
class VDocDIV : public VDocNode {
 public:
  VDocDIV() : VDocNode(kDOC_NODE_TYPE_DIV) {}
  NUBO_DOC_NODE_CLONE(VDocDIV)

 protected:
  VDocDIV(const VDocDIV&) = default;
};

}  // namespace nubo
