// What a paragraph's properties say about its lines, read once per layout and compared to
// decide whether the lines still hold.
#include <algorithm>

#include "toolbox/document/DocEnums.h"
#include "toolbox/document/VDocProperty.h"
#include "toolbox/document/css/ICSSUtil.h"
#include "toolbox/layout/ParagraphStages.h"

namespace nubo::layoutimpl {

namespace {

constexpr sLONG kDirectionRightToLeft = 1;
// The text after a bar stops this far past its line, or further when the paragraph's padding
// on its start side is wider: where the .docx export places the stop it writes beside a bar.
constexpr GReal kTextAfterBar = 2;

GReal ToPoints(const VDimensionCSS& length, sLONG referenceTWIPS = 0) {
  return ICSSUtil::TWIPSToPoint(length.GetNumberTWIPS(referenceTWIPS));
}

// The document's own default interval, for a paragraph whose interval cannot be used.
GReal DefaultTabInterval() {
  const VDocProperty value = GetDefaultPropValue(kDOC_PROP_TAB_STOP_OFFSETS);
  const auto& offsets = value.GetVectorDimension();
  return offsets.empty() ? 0 : ToPoints(offsets.back());
}

}  // namespace

ParagraphSettings ResolveParagraphSettings(const VDocParagraph& node, const VDocPropertyReader& paragraph,
                                           const VParagraphLayoutOptions& options) {
  ParagraphSettings settings;
  settings.width = std::max<GReal>(0, options.width);
  settings.textIndent = ToPoints(paragraph.GetTextIndent(), ICSSUtil::PointToTWIPS(settings.width));
  settings.align = paragraph.GetTextAlign();
  settings.rightToLeft = paragraph.GetDirection() == kDirectionRightToLeft;
  VDimensionCSS lineHeight = paragraph.GetLineHeight();
  settings.lineHeightIsPercent = lineHeight.IsEmpty() || lineHeight.IsPercent();
  settings.lineHeight = lineHeight.IsEmpty()     ? 100
                        : lineHeight.IsPercent() ? lineHeight.GetNumber()
                                                 : ToPoints(lineHeight);

  // Parallel lists whose last entry is the default tab; a mixed or missing type or leader is
  // a plain left tab without one.
  std::vector<VDimensionCSS> offsets = paragraph.GetTabStopOffsets();
  std::vector<sLONG> types = paragraph.GetTabStopTypes();
  std::vector<sLONG> leaders = paragraph.GetTabStopLeadings();
  auto stopAt = [&](size_t index) {
    TabStop stop;
    stop.offset = ToPoints(offsets[index]);
    sLONG type = index < types.size() ? types[index] : kTabLeft;
    stop.type = type >= kTabLeft && type <= kTabBar ? type : kTabLeft;
    sLONG leader = index < leaders.size() ? leaders[index] : 0;
    stop.leader = leader > 0 && leader <= 0xFFFF ? static_cast<UniChar>(leader) : 0;
    return stop;
  };
  if (!offsets.empty()) {
    const sRectDimensionCSS padding = paragraph.GetPadding();
    const GReal afterBar = std::max(kTextAfterBar, ToPoints(settings.rightToLeft ? padding.right : padding.left));
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
      const TabStop stop = stopAt(i);
      settings.tabs.push_back(stop);
      // A bar is drawn where it stands; the text goes on just after it.
      if (stop.type == kTabBar) settings.tabs.push_back({stop.offset + afterBar, kTabLeft, 0});
    }
    settings.defaultTab = stopAt(offsets.size() - 1);
  }
  // An interval of nothing would never move the pen: the document's default stands in.
  if (settings.defaultTab.offset <= 0) settings.defaultTab.offset = DefaultTabInterval();
  if (settings.defaultTab.type == kTabBar) settings.defaultTab.type = kTabLeft;
  std::stable_sort(settings.tabs.begin(), settings.tabs.end(),
                   [](const TabStop& a, const TabStop& b) { return a.offset < b.offset; });

  settings.listStyleType = paragraph.GetListStyleType();
  if (settings.listStyleType != kListStyleNone) {
    settings.listFormat =
        settings.rightToLeft ? paragraph.GetListStringFormatRTL() : paragraph.GetListStringFormatLTR();
    settings.listFontName = paragraph.GetListFontName();
    settings.listImage = paragraph.GetListStyleImage();
    settings.listImageHeight = ToPoints(paragraph.GetListStyleImageHeight());
    settings.listNumber = options.listNumber;
  }
  // Only a paragraph that shows them depends on the page it lands on.
  if (options.paging.IsKnown() && HasPagingExpressions(node)) settings.paging = options.paging;
  return settings;
}

}  // namespace nubo::layoutimpl
