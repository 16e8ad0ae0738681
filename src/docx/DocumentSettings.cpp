// The settings part and the document's core and extended properties.
#include "docx/PackageParts.h"
#include "docx/WriteDocx.h"
#include "toolbox/document/VDocProperty.h"

namespace nubo {

using namespace docx;

namespace {

// The version written as the application's: that of deterministic exports, and ours.
constexpr sLONG kDeterministicVersionMajor = 0x17;
constexpr sLONG kDeterministicVersionMinor = 6;
constexpr sLONG kVersionMajor = 0;
constexpr sLONG kVersionMinor = 1;
constexpr const char* kApplicationName = "Ostrel";
// Word's compatibility mode of the current layout rules.
constexpr const char* kCompatibilityMode = "15";

// Writes both numbers in hexadecimal, with widths 2 and 4, to match the XX.YYYY form of
// AppVersion: 0x17 and 6 give 17.0006.
VString FormatVersion(sLONG major, sLONG minor) {
  return VString::FromHexLong(static_cast<uLONG8>(major), 2).Lowered() + VString(".") +
         VString::FromHexLong(static_cast<uLONG8>(minor), 4).Lowered();
}

}  // namespace

// The elements follow the sequence the schema sets for w:settings, so a new one has to go in at
// its place and not simply at the end. The flags read here must be settled before this part is
// written.
void stWriteDocx::WriteSettingsPart(stXMLWriter& writer) {
  writer.WriteValueElement("w:view", "w:val", "print");
  // Without this setting Word keeps a page background in the file but does not show it in print
  // layout.
  if (HasPageBackground()) writer.WriteEmptyElement("w:displayBackgroundShape");
  if (fMirrorMargins) writer.WriteEmptyElement("w:mirrorMargins");
  writer.WriteValueElement("w:bordersDoNotSurroundHeader", "w:val", "1");
  writer.WriteValueElement("w:bordersDoNotSurroundFooter", "w:val", "1");
  const std::vector<VDimensionCSS> tabs = GetDefaultPropValue(kDOC_PROP_TAB_STOP_OFFSETS).GetVectorDimension();
  // The first default tab offset serves as the interval between default stops; an empty list gives
  // 0.
  writer.WriteIntValueElement("w:defaultTabStop", "w:val", tabs.empty() ? 0 : tabs.front().GetNumberTWIPS());
  // Word ignores headers and footers for even pages unless this is present.
  if (fEvenAndOddHeaders) writer.WriteEmptyElement("w:evenAndOddHeaders");
  writer.OpenElement("w:compat");
  writer.CloseStartTag();
  writer.WriteEmptyElement("w:noExtraLineSpacing");
  writer.WriteEmptyElement("w:applyBreakingRules");
  writer.WriteEmptyElement("w:useFELayout");
  // Without this entry Word opens the document in compatibility mode, under older layout rules.
  writer.OpenElement("w:compatSetting");
  writer.AddAttribute("w:name", "compatibilityMode");
  writer.AddAttribute("w:uri", kCompatibilitySettingsURI);
  writer.AddAttribute("w:val", kCompatibilityMode);
  writer.CloseEmptyElement();
  writer.CloseElement("w:compat");
}

void stWriteDocx::WriteCoreProperties(stXMLWriter& writer) {
  // Takes its text by value because NormalizePropertyText changes it in place; the document's own
  // strings stay as they are.
  auto normalized = [](VString text) {
    NormalizePropertyText(text);
    return text;
  };
  writer.WriteTextElement("dc:title", normalized(fDocument->GetTitle()));
  writer.WriteTextElement("dc:subject", normalized(fDocument->GetSubject()));
  writer.WriteTextElement("dc:creator", normalized(fDocument->GetAuthor()));
  writer.WriteTextElement("dc:description", fDocument->GetNotes());
  VString date;
  // A fixed date keeps the clock out of deterministic exports.
  if (fDeterministic) {
    date = kDeterministicDate;
  } else {
    VTime created = fDocument->GetDateTimeCreation();
    // A stamp of 0 counts as no creation date, and the current time stands in.
    if (created.GetStamp() == 0) created = VTime::Now();
    created.GetXMLString(date, kXMLTimeNoMilliseconds);
  }
  // Dublin Core dates in this part must name their type, so both date elements share this
  // attribute.
  const std::vector<VString> names{"xsi:type"};
  const std::vector<VString> values{"dcterms:W3CDTF"};
  writer.WriteTextElement("dcterms:created", date, &names, &values);
  writer.WriteTextElement("dcterms:modified", date, &names, &values);
}

void stWriteDocx::WriteAppProperties(stXMLWriter& writer) {
  writer.WriteTextElement("Application", kApplicationName);
  writer.WriteTextElement("Company", [this] {
    VString company = fDocument->GetCompany();
    NormalizePropertyText(company);
    return company;
  }());
  writer.WriteTextElement("AppVersion", fDeterministic
                                            ? FormatVersion(kDeterministicVersionMajor, kDeterministicVersionMinor)
                                            : FormatVersion(kVersionMajor, kVersionMinor));
}

}  // namespace nubo
