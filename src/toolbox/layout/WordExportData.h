// What a word-processing export needs from a laid-out document that the nodes alone do not
// say: where the export's sections begin and end and which page settings each uses, the
// pictures and text boxes anchored to pages, the laid-out picture sizes, the footers' distances and the
// settings that hold for the whole document.
#pragma once

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toolbox/document/VDocClassStyle.h"
#include "toolbox/document/VDocImage.h"

namespace nubo {

using VDocImageList = std::vector<VRefPtr<VDocImage>>;

// A floating text box as a page shows it: its box, margins included, from the page's top left
// corner, in twips.
struct sWordExportBox {
  VRefPtr<const VDocNode> node;
  sLONG left = 0, top = 0, width = 0, height = 0;
};

struct sWordExportComputedData {
  // The key of a section (from 1) and a page kind in the maps below.
  static constexpr sLONG Key(sLONG section, ePageSection pageKind) { return section + pageKind * 0x10000; }

  // The start of a body paragraph or table to the floating pictures anchored to the page it
  // begins, written as drawings anchored at its start.
  std::map<sLONG, VDocImageList> fAnchoredImagesByParagraph;
  // The same for the text boxes anchored to one page, with where that page shows them.
  std::map<sLONG, std::vector<sWordExportBox>> fAnchoredBoxesByParagraph;
  // Key(section, page kind) to the text boxes on every page of that kind of the section, with
  // where those pages show them.
  std::map<sLONG, std::vector<sWordExportBox>> fPageBoxes;
  // A picture's id to its laid-out width and height, in twips.
  std::unordered_map<VString, std::pair<uLONG, uLONG>> fImageSizes;
  // Where each section of the export begins (0 for the first) to where it ends and the page
  // settings it uses.
  std::map<sLONG, std::pair<sLONG, VRefPtr<VDocClassStyle>>> fSectionStarts;
  // A section's start to the pictures on every page of that section only.
  std::map<sLONG, VDocImageList> fSectionBreakImages;
  // Key(section, page kind) to the pictures on those pages of the section (pictures on the
  // pages of every section are listed under each section).
  std::map<sLONG, VDocImageList> fPageImages;
  // Key(section, page kind) to the page settings of those pages: what the document, every
  // section, the section and its pages of that kind set, the later winning.
  std::map<sLONG, VRefPtr<VDocClassStyle>> fSectionClassStyles;
  // A section to the side (left or right pages) that its first page is on.
  std::map<sLONG, ePageSection> fFirstPageSides;
  // Key(section, page kind) to what is added, in twips, to a footer's own bottom margin to
  // give its distance from the bottom of the page.
  std::map<sLONG, sLONG> fFooterDistances;
  // 0xAARRGGBB; 0 and 0xFFFFFFFF mean none.
  uLONG fPageBackgroundColor = 0xFFFFFFFF;
  // Left pages mirror the margins of right pages.
  bool fMirrorMargins = false;
  // Left and right pages have headers or footers of their own.
  bool fEvenAndOddHeaders = false;
};

}  // namespace nubo
