/*
 * Finds where nodes, inline pictures and sections lie by walking the document's trees afresh on
 * each call, so nothing here is kept between calls. A picture in text hangs on a style run of its
 * paragraph rather than among child nodes, so the searches that need pictures pair
 * ForEachInlinePicture with the recursion over children. The body is searched first, then headers,
 * then footers. The section functions share one walk over section ends and differ in what their
 * visitor does at each. A visitor that returns bool ends its walk with false.
 */
#include "objects/DocumentNodes.h"

#include "toolbox/document/VDocParagraph.h"
#include "toolbox/document/VSpanTextRef.h"

namespace nubo {

namespace {

// The nodes after which a section ends, in text order: top-level paragraphs and tables, and
// the rows of top-level tables.
void ForEachSectionEnd(const VDocText& document, const std::function<bool(const VDocNode&)>& visit) {
  // Rows come before their table, which keeps the ends in text order. A break on a row and one on
  // the table are visited separately.
  for (sLONG i = 0; i < document.GetChildCount(); ++i) {
    const VDocNode* child = document.GetChild(i);
    if (child->GetType() == kDOC_NODE_TYPE_TABLE) {
      for (sLONG r = 0; r < child->GetChildCount(); ++r) {
        const VDocNode* row = child->GetChild(r);
        // The return leaves the whole walk, not just the loop over rows.
        if (row->IsOverriden(kDOC_PROP_SECTION_BREAK_AFTER) && row->GetSectionBreakAfter() && !visit(*row)) return;
      }
    }
    if (child->IsOverriden(kDOC_PROP_SECTION_BREAK_AFTER) && child->GetSectionBreakAfter() && !visit(*child)) return;
  }
}

// The first position after the node: start 10 and length 5 give 15.
sLONG NodeEnd(const VDocNode& node) { return node.GetTextStart() + node.GetTextLength(); }

}  // namespace

VDocNode* GetRootNode(const VDocNode& node) {
  const VDocNode* root = &node;
  while (root->GetParent()) root = root->GetParent();
  return const_cast<VDocNode*>(root);
}

// Compares roots by address, so a copy with the same id does not count. A picture in text that has
// no parent is its own root and matches here only as a fixed node; FindPictureParagraph looks for
// it in the text.
bool IsNodeOfDocument(const VDocText& document, const VDocNode& node) {
  VDocNode* root = GetRootNode(node);
  if (root == &document) return true;
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter}) {
    for (const auto& entry : document.GetHeadersFooters(which))
      if (entry.second == root) return true;
  }
  for (const auto& fixed : document.GetFixedNodes())
    if (fixed.Get() == root) return true;
  return false;
}

void ForEachInlinePicture(const VDocNode& paragraph,
                          const std::function<bool(VDocNode& picture, sLONG offset)>& visit) {
  if (paragraph.GetType() != kDOC_NODE_TYPE_PARAGRAPH) return;
  const VTreeTextStyle* styles = static_cast<const VDocParagraph&>(paragraph).GetStyles();
  if (!styles) return;
  for (sLONG i = 0; i < styles->GetChildCount(); ++i) {
    const VTextStyle& run = styles->GetNthChild(i);
    const VSpanTextRef* reference = run.GetSpanRef();
    // The offset handed on is the start of the run that carries the picture.
    if (reference && reference->GetImage() && !visit(*reference->GetImage(), run.GetStart())) return;
  }
}

// Matches by address, not by id; the visitor stops at the first hit.
sLONG FindInlinePicture(const VDocNode& paragraph, const VDocNode& picture) {
  sLONG found = -1;
  ForEachInlinePicture(paragraph, [&](VDocNode& candidate, sLONG offset) {
    if (&candidate != &picture) return true;
    found = offset;
    return false;
  });
  return found;
}

// Depth first. A paragraph settles the answer for its branch, because its pictures are in its
// style runs and its children are not searched.
VDocNode* FindParagraphOfPicture(const VDocNode& root, const VDocNode& picture) {
  if (root.GetType() == kDOC_NODE_TYPE_PARAGRAPH)
    return FindInlinePicture(root, picture) >= 0 ? const_cast<VDocNode*>(&root) : nullptr;
  for (sLONG i = 0; i < root.GetChildCount(); ++i)
    if (VDocNode* found = FindParagraphOfPicture(*root.GetChild(i), picture)) return found;
  return nullptr;
}

namespace {

VDocNode* FindPictureByID(const VDocNode& root, const VString& id) {
  VDocNode* found = nullptr;
  ForEachInlinePicture(root, [&](VDocNode& picture, sLONG) {
    if (picture.GetID() != id) return true;
    found = &picture;
    return false;
  });
  // A hit in the node's own text keeps the loop from starting, and one in a child ends it.
  for (sLONG i = 0; !found && i < root.GetChildCount(); ++i) found = FindPictureByID(*root.GetChild(i), id);
  return found;
}

}  // namespace

// RetainNode is asked first and the picture walk follows only when it finds nothing. With a
// duplicate id among pictures, the first in the order body, headers, footers is returned.
VRefPtr<VDocNode> FindNodeByID(const VDocText& document, const VString& id) {
  if (VRefPtr<VDocNode> node = document.RetainNode(id)) return node;
  if (VDocNode* picture = FindPictureByID(document, id)) return VRefPtr<VDocNode>(picture);
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter}) {
    for (const auto& entry : document.GetHeadersFooters(which))
      if (VDocNode* picture = FindPictureByID(*entry.second, id)) return VRefPtr<VDocNode>(picture);
  }
  return nullptr;
}

namespace {

void VisitSubtree(VDocNode& node, const std::function<void(VDocNode&)>& visit) {
  visit(node);
  // Does nothing for a node that is not a paragraph, so it needs no test of the type here.
  ForEachInlinePicture(node, [&](VDocNode& picture, sLONG) {
    visit(picture);
    return true;
  });
  for (sLONG i = 0; i < node.GetChildCount(); ++i) VisitSubtree(*node.GetChild(i), visit);
}

}  // namespace

void ForEachNode(const VDocText& document, const std::function<void(VDocNode&)>& visit) {
  VisitSubtree(const_cast<VDocText&>(document), visit);
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter})
    for (const auto& entry : document.GetHeadersFooters(which)) VisitSubtree(*entry.second, visit);
  for (const auto& fixed : document.GetFixedNodes()) VisitSubtree(*fixed, visit);
}

VDocNode* FindPictureParagraph(const VDocText& document, const VDocNode& node) {
  // An image with a parent is part of the node tree and stands in no paragraph's text.
  if (node.GetType() != kDOC_NODE_TYPE_IMAGE || node.GetParent()) return nullptr;
  if (VDocNode* paragraph = FindParagraphOfPicture(document, node)) return paragraph;
  for (eHeaderFooter which : {eHeaderFooter::kHeader, eHeaderFooter::kFooter})
    for (const auto& entry : document.GetHeadersFooters(which))
      if (VDocNode* paragraph = FindParagraphOfPicture(*entry.second, node)) return paragraph;
  return nullptr;
}

sLONG GetSectionCount(const VDocText& document) {
  // Text without a break is one section, so two breaks give three.
  sLONG count = 1;
  ForEachSectionEnd(document, [&](const VDocNode&) {
    ++count;
    return true;
  });
  return count;
}

sLONG GetSectionIndexAt(const VDocText& document, sLONG position) {
  sLONG index = 1;
  ForEachSectionEnd(document, [&](const VDocNode& node) {
    // Ends are exclusive, so a position equal to an end belongs to the next section. With ends at
    // 10 and 25, position 9 is in section 1, 10 in section 2 and 30 in section 3.
    if (NodeEnd(node) > position) return false;
    ++index;
    return true;
  });
  return index;
}

// With ends at 10 and 25 in a text of 40, section 2 is 10 to 25, section 3 is 25 to 40, and
// section 4 fails with both outputs 0. A section below 1 fails before the outputs are written.
bool GetSectionRange(const VDocText& document, sLONG section, sLONG& outStart, sLONG& outEnd) {
  if (section < 1) return false;
  sLONG index = 1, start = 0;
  bool found = false;
  outStart = outEnd = 0;
  ForEachSectionEnd(document, [&](const VDocNode& node) {
    if (index == section) {
      outStart = start;
      outEnd = NodeEnd(node);
      found = true;
      return false;
    }
    start = NodeEnd(node);
    ++index;
    return true;
  });
  if (found) return true;
  // After a full walk the index is that of the last section, which no break closes; it runs to the
  // end of the text.
  if (index != section) return false;
  outStart = start;
  outEnd = document.GetTextLength();
  return true;
}

VDocNode* FindHeaderFooter(const VDocText& document, eHeaderFooter which, sLONG section, ePageSection pageKind) {
  // A section's header for every page wins over an inherited one for the page kind: for section 2
  // the order is 2 with the kind, 2 with all, 0 with the kind, 0 with all.
  for (sLONG s : {section, sLONG(0)}) {
    if (VDocNode* node = document.GetHeaderFooter(which, s, pageKind)) return node;
    if (VDocNode* node = document.GetHeaderFooter(which, s, kPAGE_SECTION_ALL)) return node;
  }
  return nullptr;
}

}  // namespace nubo
