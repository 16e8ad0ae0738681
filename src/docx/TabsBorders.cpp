// Tab stops of paragraphs, and the attributes of every border element.
#include <algorithm>
#include <cmath>

#include "docx/WriteDocx.h"
#include "toolbox/document/DocEnums.h"

namespace nubo {

namespace {

constexpr UniChar kTab = 9;
constexpr UniChar kLineBreak = 13;
// The first default stop lies this far past the last explicit one, at least.
constexpr sLONG kDefaultStopClearanceTWIPS = 40;
// Default stops end this short of the page's larger side.
constexpr sLONG kPageEndClearanceTWIPS = 20;
// Text after a bar stop starts this far past the bar, at least.
constexpr sLONG kBarTextClearanceTWIPS = 40;
// Border widths in eighths of a point, and spacing in points, as Word takes them.
constexpr sLONG kMinBorderEighths = 2;
// 96 eighths are 12 points, and the lower limit of 2 is a quarter of a point.
constexpr sLONG kMaxBorderEighths = 96;
constexpr sLONG kMaxBorderSpacingPoints = 31;
constexpr sLONG kTWIPSInPoint = 20;

const char* TabTypeName(sLONG type) {
  switch (type) {
    case kTabRight:
      return "right";
    case kTabCenter:
      return "center";
    case kTabDecimal:
      return "decimal";
    case kTabBar:
      return "bar";
    default:
      return "left";
  }
}

// The hyphen can be the default because callers pass a character that GetTabLeaderChar let
// through, which leaves '-' as the only other one.
const char* LeaderName(UniChar leader) {
  switch (leader) {
    case u'.':
      return "dot";
    case u'_':
      return "underscore";
    default:
      return "hyphen";
  }
}

template <class T>
T At(const std::vector<T>& values, size_t index, T fallback) {
  return index < values.size() ? values[index] : fallback;
}

}  // namespace

// Counts the tabs of each line and returns the largest count, which WriteTabs uses as the number
// of stops to provide. Only character 13 starts a new line: two tabs, a break and one more tab
// give 2. Text without tabs gives 0.
sLONG stWriteDocx::GetMaxTabsPerLine(const VString& text) {
  sLONG most = 0, onLine = 0;
  for (VIndex i = 0; i < text.GetLength(); ++i) {
    if (text[i] == kTab) {
      most = std::max(most, ++onLine);
    } else if (text[i] == kLineBreak) {
      onLine = 0;
    }
  }
  return most;
}

// Returns 0, meaning no leader, for every character other than the three supported ones.
UniChar stWriteDocx::GetTabLeaderChar(sLONG character) {
  return character == u'_' || character == u'.' || character == u'-' ? static_cast<UniChar>(character) : 0;
}

// The last entry of the node's stops is not a stop: its offset is the interval of the default
// stops, and its type and leader are theirs. The entries before it are the explicit stops. The
// function keeps that form throughout, so the loop that writes can leave out the last entry in
// either case.
void stWriteDocx::WriteTabs(stXMLWriter& writer, const VDocNode& node, sLONG maxTabsPerLine) {
  std::vector<VDimensionCSS> offsets = node.GetTabStopOffsets();
  std::vector<sLONG> types = node.GetTabStopTypes();
  std::vector<sLONG> leaders = node.GetTabStopLeadings();
  if (offsets.empty()) return;
  // The three lists are read by the same index and popped together, so they are brought to one
  // length. Missing types become left, missing leaders none.
  types.resize(offsets.size(), kTabLeft);
  leaders.resize(offsets.size(), 0);
  const size_t n = offsets.size();
  const sLONG interval = offsets.back().GetNumberTWIPS();
  const sLONG defaultType = types.back();
  const UniChar defaultLeader = GetTabLeaderChar(leaders.back());
  const std::vector<VDimensionCSS> documentDefault =
      GetDefaultPropValue(kDOC_PROP_TAB_STOP_OFFSETS).GetVectorDimension();
  const sLONG documentInterval = documentDefault.empty() ? 0 : documentDefault.front().GetNumberTWIPS();
  const bool ownDefaults = interval != documentInterval || defaultType != kTabLeft || defaultLeader != 0;
  // A paragraph whose default stops differ from the document's gets them written out, as
  // many as its longest line needs. An interval of nothing expands nothing.
  if (static_cast<sLONG>(n) - 1 < maxTabsPerLine && ownDefaults && interval > 0) {
    // The interval is taken off so that new stops can be added behind the explicit ones. It is put
    // back after the loop.
    offsets.pop_back();
    types.pop_back();
    leaders.pop_back();
    const sLONG pageExtent =
        std::max(fSectionStyle->GetPageHeight().GetNumberTWIPS(), fSectionStyle->GetPageWidth().GetNumberTWIPS());
    const sLONG last = offsets.empty() ? 0 : offsets.back().GetNumberTWIPS();
    // Default stops lie on multiples of the interval. With an interval of 720 and a last stop at
    // 1000, this starts at 720 and moves on to 1440. With the last stop at 1420, 1440 is only 20
    // past it, too close, and the first default stop is 2160.
    sLONG position = (last / interval) * interval;
    while (position <= last + kDefaultStopClearanceTWIPS) position += interval;
    // Explicit stops count towards the number needed: with one explicit stop and lines of up to
    // four tabs, at most three are added.
    while (position < pageExtent - kPageEndClearanceTWIPS && static_cast<sLONG>(offsets.size()) < maxTabsPerLine) {
      offsets.push_back(VDimensionCSS(position));
      types.push_back(defaultType);
      leaders.push_back(defaultLeader);
      position += interval;
    }
    offsets.push_back(VDimensionCSS(interval));
    types.push_back(defaultType);
    leaders.push_back(defaultLeader);
  }
  // Only the interval is left, so there is no stop to write, and w:tabs may not be empty.
  if (offsets.size() <= 1) return;
  const bool rightToLeft = node.GetDirection() == 1;
  const sRectDimensionCSS padding = node.GetPadding();
  // The padding on the side where a line starts, which is the right one in right-to-left text.
  const sLONG startPadding = (rightToLeft ? padding.right : padding.left).GetNumberTWIPS();
  writer.OpenElement("w:tabs");
  writer.CloseStartTag();
  for (size_t i = 0; i + 1 < offsets.size(); ++i) {
    const sLONG type = At(types, i, sLONG(kTabLeft));
    const sLONG position = offsets[i].GetNumberTWIPS();
    writer.OpenElement("w:tab");
    writer.AddAttribute("w:val", TabTypeName(type));
    const UniChar leader = GetTabLeaderChar(At(leaders, i, sLONG(0)));
    if (leader != 0 && type != kTabBar) writer.AddAttribute("w:leader", LeaderName(leader));
    writer.AddIntAttribute("w:pos", position);
    writer.CloseEmptyElement();
    // In Word a bar only draws a line and does not stop a tab, so a left stop is added just after
    // it. For a bar at 2000 it lies at 2040, or at 2100 if the start padding is 100.
    if (type == kTabBar) {
      writer.OpenElement("w:tab");
      writer.AddAttribute("w:val", "left");
      writer.AddIntAttribute("w:pos", position + std::max(kBarTextClearanceTWIPS, startPadding));
      writer.CloseEmptyElement();
    }
  }
  writer.CloseElement("w:tabs");
}

void stWriteDocx::WriteBorderAttributes(stXMLWriter& writer, sLONG style, uLONG color, const VDimensionCSS& width,
                                        const VDimensionCSS& spacing, bool darken) {
  const char* value = "single";
  // The factor turns the full width of the border into the size Word is given for the style: a
  // third for a double line, half for groove and ridge. Styles not listed below, inset and outset
  // among them, are written as a single line of full width.
  double factor = 1;
  switch (style) {
    case kBorderStyleDotted:
      value = "dotted";
      break;
    case kBorderStyleDashed:
      value = "dashed";
      break;
    case kBorderStyleDouble:
      value = "double";
      factor = 1.0 / 3;
      break;
    case kBorderStyleGroove:
      value = "threeDEngrave";
      factor = 0.5;
      break;
    case kBorderStyleRidge:
      value = "threeDEmboss";
      factor = 0.5;
      break;
    default:
      break;
  }
  writer.AddAttribute("w:val", value);
  // A twip is 0.4 eighths of a point. A double border of 60 twips gives 60 / 3 * 8 / 20 = 8, one
  // point. A border of 1 twip rounds to 0 and is raised to the minimum of 2.
  const sLONG eighths = static_cast<sLONG>(std::floor(width.GetNumberTWIPS() * factor * 8 / kTWIPSInPoint + 0.5));
  writer.AddIntAttribute("w:sz", std::clamp(eighths, kMinBorderEighths, kMaxBorderEighths));
  // Rounded to the nearest point, halves upwards: 30 twips become 2 points.
  const sLONG points = static_cast<sLONG>(std::floor(spacing.GetNumberTWIPS() / double(kTWIPSInPoint) + 0.5));
  // Word takes no spacing beyond 31 points, nor a negative one.
  writer.AddIntAttribute("w:space", std::clamp<sLONG>(points, 0, kMaxBorderSpacingPoints));
  VString hex;
  // An unset colour is written as black and a colour of 0 as white. Darkening applies only to the
  // other colours.
  if (color == static_cast<uLONG>(kRectCSSUnsetColor)) {
    hex = "000000";
  } else if (color == 0) {
    hex = "FFFFFF";
  } else {
    hex = ColorToHex(color, darken);
  }
  writer.AddAttribute("w:color", hex);
}

}  // namespace nubo
