// The page parameters: page size, margins, header and footer positions, columns, the first
// page number, the default tab interval, and whether the first page and left and right pages
// get sections of their own. They become page-section, header and footer class styles.
#include <algorithm>
#include <cmath>

#include "legacy/LegacyReading.h"
#include "legacy/VTeskLegacyImport.h"
#include "toolbox/document/DocEnums.h"

namespace nubo {

using namespace legacy;

namespace {

constexpr OsType kPageParamsCode = FourCC("tPRM");
constexpr OsType kVersion103 = FourCC("0103");
constexpr sLONG kMaxColumns = 20;
constexpr Real kColumnRuleWidthPoints = 1;

// The fields of the resource, lengths in twips rounded to whole millimetres.
struct PageParams {
  sLONG width = 0, height = 0, firstPageNumber = 0;
  bool importFlag = false, columnRule = false, firstPageDifferent = false, leftRightDifferent = false;
  // The default of firstPageRight matters: versions before kVersion102 do not hold this field, and
  // their first page is a right page.
  bool widowOrphanControl = false, facingPages = false, firstPageRight = true;
  sWORD columnCount = 0;
  // A columnSpacing of -1 means that the file gives none.
  sLONG columnSpacing = 0, gutter = 0, defaultTab = 0;
  sLONG inner = 0, outer = 0, top = 0, bottom = 0;
  sLONG headerTop = 0, headerBottom = 0, footerTop = 0, footerBottom = 0;
  // For versions before kVersion101 these are copies of the general values.
  sLONG firstTop = 0, firstBottom = 0, firstHeaderTop = 0, firstHeaderBottom = 0, firstFooterTop = 0,
        firstFooterBottom = 0;
};

// Sums are made in 64 bits and brought into the range of the toolbox here, so large lengths from
// the file cannot overflow.
sLONG ClampToLong(sLONG8 value) { return static_cast<sLONG>(std::clamp<sLONG8>(value, -kMaxTWIPS, kMaxTWIPS)); }

// A distance that cannot be negative, rounded to whole millimetres.
sLONG NonNegativeRounded(sLONG8 value) {
  // The negative part is cut before rounding: a top of 1000 less a headerBottom of 1400 gives 0,
  // not -400.
  return VTeskLegacyImport::RoundToMillimetres(ClampToLong(std::max<sLONG8>(value, 0)));
}

// Two lengths of whole millimetres are only near-whole in twips, so their sum is rounded again to
// stay on the same grid.
sLONG SumRounded(sLONG a, sLONG b) { return VTeskLegacyImport::RoundToMillimetres(ClampToLong(sLONG8(a) + b)); }

// A length as the toolbox gets it: from twips, shown in centimetres.
VDimensionCSS Length(sLONG twips) {
  VDimensionCSS length(twips);
  length.SetUnit(kCSSUnitCentimeter);
  return length;
}

sRectDimensionCSS Rect(sLONG left, sLONG top, sLONG right, sLONG bottom) {
  return {Length(left), Length(top), Length(right), Length(bottom)};
}

// Lengths read from the file are whole twips: they compare at that precision, so that 210 mm
// read as twips is the default A4 width.
bool SameLength(const VDimensionCSS& a, const VDimensionCSS& b) { return a.GetNumberTWIPS() == b.GetNumberTWIPS(); }
bool SameRect(const sRectDimensionCSS& a, const sRectDimensionCSS& b) {
  return SameLength(a.left, b.left) && SameLength(a.top, b.top) && SameLength(a.right, b.right) &&
         SameLength(a.bottom, b.bottom);
}

// Reads the fields in the order of the record. Each read or skip moves the stream, so none can be
// left out or moved. The results of the calls are not looked at here; ReadPageParams asks the
// stream for its last error afterwards.
void ReadParams(VStream& stream, OsType version, PageParams& p) {
  auto length = [&stream]() {
    sLONG value = 0;
    stream.GetLong(value);
    return VTeskLegacyImport::RoundToMillimetres(value);
  };
  auto flag = [&stream]() {
    // Any byte other than 0 is true.
    uBYTE value = 0;
    stream.GetByte(value);
    return value != 0;
  };
  auto skip = [&stream](VSize count) { SkipBytes(stream, count); };

  p.width = length();
  p.height = length();
  skip(4);
  stream.GetLong(p.firstPageNumber);
  skip(2 + 8);
  p.importFlag = flag();
  p.columnRule = flag();
  p.firstPageDifferent = flag();
  p.leftRightDifferent = flag();
  p.widowOrphanControl = flag();
  skip(4 + 4);
  stream.GetWord(p.columnCount);
  sLONG spacing = 0;
  stream.GetLong(spacing);
  // Negative spacing is singled out before rounding, because a small one would round to 0 and look
  // like real spacing: -20 twips is about -0.35 mm, which gives 0.
  p.columnSpacing = spacing < 0 ? -1 : VTeskLegacyImport::RoundToMillimetres(spacing);
  p.gutter = length();
  p.defaultTab = length();
  p.facingPages = flag();
  p.inner = length();
  p.outer = length();
  p.top = length();
  p.bottom = length();
  p.headerTop = length();
  p.headerBottom = length();
  p.footerTop = length();
  p.footerBottom = length();
  // Later versions add fields at the end of the record, so the version tests go upwards and an
  // older record just stops sooner.
  if (version >= kVersion101) {
    skip(2);
    p.firstTop = length();
    p.firstBottom = length();
    p.firstHeaderTop = length();
    p.firstHeaderBottom = length();
    p.firstFooterTop = length();
    p.firstFooterBottom = length();
    skip(4 + 4 + 1 + 1);
  } else {
    p.firstTop = p.top;
    p.firstBottom = p.bottom;
    p.firstHeaderTop = p.headerTop;
    p.firstHeaderBottom = p.headerBottom;
    p.firstFooterTop = p.footerTop;
    p.firstFooterBottom = p.footerBottom;
  }
  if (version >= kVersion102) p.firstPageRight = flag();
  if (version >= kVersion103) skip(1);
  if (version >= kVersion104) skip(8);
}

}  // namespace

// Turns the record into class styles and the fPage flags that BuildHeadersFooters and
// AttachHeadersFooters work by. The general page comes first, then left and right pages, then the
// first page, as each step starts from the margins of the one before.
VError VTeskLegacyImport::ReadPageParams(VStream& stream) {
  if (VError error = ReadCode(stream, kPageParamsCode); error != VE_OK) return error;
  OsType version = 0;
  if (VError error = ReadVersion(stream, kVersion100, kVersion104, &version); error != VE_OK) return error;
  PageParams p;
  ReadParams(stream, version, p);

  const VString pageName = VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, 0);
  // A page style that did not exist yet is stored at the end, and then only if some property was
  // set in it.
  bool pageIsNew = false;
  VRefPtr<VDocClassStyle> page = RetainOrMakeClassStyle(pageName, &pageIsNew);

  // Values equal to what the style already gives are not written, so a document with default
  // settings adds no properties. Width and height are set together even if one alone differs.
  if (!SameLength(Length(p.width), page->GetPageWidth()) || !SameLength(Length(p.height), page->GetPageHeight())) {
    page->SetPageWidth(Length(p.width));
    page->SetPageHeight(Length(p.height));
  }

  // The first right page and the first page number belong to the first section.
  const VString sectionName = VDocNode::GetClassPageSection(kPAGE_SECTION_ALL, 1);
  VRefPtr<VDocClassStyle> section;
  // Makes the section style on first use and returns the same one afterwards; if neither value
  // differs from the page style, none is stored.
  auto makeSection = [&]() {
    if (!section) {
      section = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV, sectionName);
      StoreClassStyle(sectionName, section.Get());
    }
    return section.Get();
  };
  if ((page->GetPageFirstRight() != 0) != p.firstPageRight) makeSection()->SetPageFirstRight(p.firstPageRight ? 1 : 0);
  // A negative first page number counts as 0.
  const sLONG firstNumber = std::max(p.firstPageNumber, 0);
  if (firstNumber != page->GetPageFirstNumber()) makeSection()->SetPageFirstNumber(firstNumber);
  fFirstPageNumber = firstNumber;

  // A count of 0 or 1 sets no columns, and a count of 30 is cut to 20.
  if (p.columnCount > 1) {
    page->SetColumnCount(std::min<sLONG>(p.columnCount, kMaxColumns));
    if (p.columnSpacing >= 0) page->SetColumnSpacing(Length(p.columnSpacing));
    if (p.columnRule) {
      page->SetColumnRuleStyle(kBorderStyleSolid);
      page->SetColumnRuleWidth(VDimensionCSS(kColumnRuleWidthPoints, kCSSUnitPoint));
    }
  }

  // A header or footer whose top and bottom are the same has no height and counts as absent. Both
  // were rounded to millimetres, so a very thin one can count as absent too.
  fPage.hasHeader = p.headerTop != p.headerBottom;
  fPage.hasFooter = p.footerTop != p.footerBottom;

  // The page margins: a right page has the inner margin on its left.
  const sLONG left = p.firstPageRight ? p.inner : p.outer;
  const sLONG right = p.firstPageRight ? p.outer : p.inner;
  const sRectDimensionCSS margins = Rect(left, p.top, right, p.bottom);
  if (!SameRect(margins, page->GetPageMargin())) page->SetPageMargin(margins);

  // Header and footer margins from the page edges; their sides follow the page's.
  sRectDimensionCSS header = Rect(left, p.headerTop, right, NonNegativeRounded(sLONG8(p.top) - p.headerBottom));
  // The margins towards the body are gaps: with top at 25 mm and headerBottom at 20 mm the
  // header's bottom margin is 5 mm. If the header reaches into the body the gap is 0.
  sRectDimensionCSS footer = Rect(left, NonNegativeRounded(sLONG8(p.bottom) - p.footerTop), right, p.footerBottom);
  // Stores the margins of a page kind's header and footer styles, from which Install later takes
  // the vertical distances. A second call for a kind replaces its margins.
  auto setHeaderFooter = [this](ePageSection kind, const sRectDimensionCSS& headerMargin,
                                const sRectDimensionCSS& footerMargin) {
    for (const auto& [name, margin] : {std::pair{VDocNode::GetClassPageHeader(kind, 1), headerMargin},
                                       std::pair{VDocNode::GetClassPageFooter(kind, 1), footerMargin}}) {
      VRefPtr<VDocClassStyle> style = RetainOrMakeClassStyle(name);
      style->SetMargin(margin);
      StoreClassStyle(name, style.Get());
    }
  };
  setHeaderFooter(kPAGE_SECTION_ALL, header, footer);

  // Left and right pages.
  const bool ownLeftRight = p.leftRightDifferent || (p.facingPages && (p.inner != p.outer || p.gutter > 0));
  VRefPtr<VDocClassStyle> leftSection, rightSection;
  // Here all pages share one set of margins, so the gutter goes into it. With firstPageRight set,
  // an inner margin of 20 mm and a gutter of 5 mm make a left margin of 25 mm.
  if (!ownLeftRight && !p.facingPages && p.gutter > 0) {
    sRectDimensionCSS bound = page->GetPageMargin();
    bound.left = Length(p.firstPageRight ? SumRounded(p.inner, p.gutter) : p.inner);
    bound.right = Length(p.firstPageRight ? p.outer : SumRounded(p.outer, p.gutter));
    if (!SameRect(bound, page->GetPageMargin())) {
      // The general header and footer were stored with the sides before the gutter, so they are
      // stored again with the new ones.
      header.left = footer.left = bound.left;
      header.right = footer.right = bound.right;
      setHeaderFooter(kPAGE_SECTION_ALL, header, footer);
      page->SetPageMargin(bound);
    }
  } else if (ownLeftRight) {
    // The flag and both styles are set even if the margins turn out equal to the page's, since the
    // headers of the two sides may still differ.
    fPage.leftRightSections = true;
    const VString leftName = VDocNode::GetClassPageSection(kPAGE_SECTION_LEFT, 1);
    const VString rightName = VDocNode::GetClassPageSection(kPAGE_SECTION_RIGHT, 1);
    leftSection = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV, leftName);
    rightSection = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV, rightName);
    StoreClassStyle(leftName, leftSection.Get());
    StoreClassStyle(rightName, rightSection.Get());
    const sLONG bound = SumRounded(p.inner, p.gutter);
    auto setSide = [&](ePageSection kind, VDocClassStyle& sectionStyle, const sRectDimensionCSS& sideMargins) {
      // A side with the page's own margins needs none in its section; the general header and
      // footer styles remain its only ones.
      if (SameRect(sideMargins, page->GetPageMargin())) return;
      setHeaderFooter(kind, {sideMargins.left, header.top, sideMargins.right, header.bottom},
                      {sideMargins.left, footer.top, sideMargins.right, footer.bottom});
      sectionStyle.SetPageMargin(sideMargins);
    };
    // The gutter is on the inner side, which is left on a right page and right on a left page.
    // Inner 20, outer 15 and gutter 5 mm give 25 and 15 for the right page, 15 and 25 for the left
    // one.
    setSide(kPAGE_SECTION_RIGHT, *rightSection, Rect(bound, p.top, p.outer, p.bottom));
    setSide(kPAGE_SECTION_LEFT, *leftSection, Rect(p.outer, p.top, bound, p.bottom));
  }

  // The first page.
  if (p.firstPageDifferent) {
    fPage.firstPageSection = true;
    fPage.hasFirstHeader = p.firstHeaderTop != p.firstHeaderBottom;
    fPage.hasFirstFooter = p.firstFooterTop != p.firstFooterBottom;
    const VString firstName = VDocNode::GetClassPageSection(kPAGE_SECTION_FIRST, 1);
    VRefPtr<VDocClassStyle> first = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DIV, firstName);
    StoreClassStyle(firstName, first.Get());
    // The first page starts from the section of the side it falls on. Without left and right
    // sections the model is null and the page style serves instead.
    if (VDocClassStyle* model = p.firstPageRight ? rightSection.Get() : leftSection.Get()) {
      CopyProps(*first, *model);
    }
    // The model sets no page margin when its side equals the page, so its presence is not enough
    // to go by.
    const bool ownMargins = first->IsOverriden(kDOC_PROP_PAGE_MARGIN);
    sRectDimensionCSS firstMargins = ownMargins ? first->GetPageMargin() : page->GetPageMargin();
    firstMargins.top = Length(p.firstTop);
    firstMargins.bottom = Length(p.firstBottom);
    // Margins copied from the model are overwritten even if the result equals the page's, as the
    // copied top and bottom would otherwise stay.
    if (ownMargins || !SameRect(firstMargins, page->GetPageMargin())) first->SetPageMargin(firstMargins);
    setHeaderFooter(kPAGE_SECTION_FIRST,
                    {firstMargins.left, Length(p.firstHeaderTop), firstMargins.right,
                     Length(NonNegativeRounded(sLONG8(p.firstTop) - p.firstHeaderBottom))},
                    {firstMargins.left, Length(NonNegativeRounded(sLONG8(p.firstBottom) - p.firstFooterTop)),
                     firstMargins.right, Length(p.firstFooterBottom)});
  }

  // Sections made just for the margins leave this off, and BuildHeadersFooters then uses the same
  // header on both sides.
  fPage.leftRightHeadersDiffer = p.leftRightDifferent;
  fPage.firstPageRight = p.firstPageRight;
  fPage.widowOrphanControl = p.widowOrphanControl;

  if (pageIsNew && page->HasProps()) StoreClassStyle(pageName, page.Get());

  // The reads of ReadParams are checked here, so the tab width and the import flag below come from
  // a record that was read without error.
  if (VError error = stream.GetLastError(); error != VE_OK) return error;
  if (!fDocInfoStyle) fDocInfoStyle = MakeRef<VDocClassStyle>(kDOC_NODE_TYPE_DOCUMENT);
  fDefaultTabWidth = p.defaultTab;
  fImportFlag = p.importFlag;
  return VE_OK;
}

// Rounds to the nearest millimetre, halves upwards, and goes back to twips: 100 twips are about
// 1.76 mm, become 2 mm and return as about 113 twips.
sLONG VTeskLegacyImport::RoundToMillimetres(sLONG twips) {
  const Real millimetres = VDimensionCSS(twips).GetNumber(kCSSUnitMillimeter);
  return ICSSUtil::CSSDimensionToTWIPS(std::floor(millimetres + 0.5), kCSSUnitMillimeter, kCSSDefaultDPI, 0);
}

}  // namespace nubo
