// The reader of one body text: its parse state and the handling of each kind of tag record.
// Private to the legacy import; the tag loop and the paragraphs are in LegacyBodyText.cpp, the
// fields, pictures and links that tags insert in LegacyBodyFields.cpp.
#pragma once

#include <memory>
#include <vector>

#include "legacy/LegacyReading.h"
#include "legacy/VTeskLegacyImport.h"
#include "toolbox/core/VStream.h"

namespace nubo {

// The state of one reading of a body text.
struct VTeskLegacyImport::BodyReader {
  BodyReader(VTeskLegacyImport& importer, VRefPtr<VDocText>& document, const uBYTE* bytes, VSize length, bool swap,
             bool mainMode)
      : importer(importer), document(document), bytes(bytes), length(length), swap(swap), mainMode(mainMode) {}

  VTeskLegacyImport& importer;
  VRefPtr<VDocText>& document;
  const uBYTE* bytes;
  VSize length;
  bool swap;
  bool mainMode;

  VString text;
  sLONG runStart = 0;
  std::unique_ptr<VTextStyle> runStyle;
  std::vector<VTextStyle> runs;
  sLONG styleID = legacy::kBaseStyleID;
  VRefPtr<VDocClassStyle> attributes = MakeRef<VDocClassStyle>();
  VLegacyTabRecords tabs;
  uLONG shadowColor = kUnsetColor;
  sLONG borderKind = kBorderStyleSolid;
  sLONG topFlag = -1;
  sLONG bottomFlag = -1;

  sLONG Length() const { return text.GetLength(); }

  void Flush(bool continueStyle) {
    FlushStyleRun(runStart, Length(), runs, runStyle, shadowColor, continueStyle);
    runStart = Length();
  }
  void FlushIfText() {
    if (Length() > runStart) Flush(true);
  }

  void EndParagraph(bool continueParagraph) {
    Flush(continueParagraph);
    importer.ApplyTabStops(*attributes, tabs);
    importer.BuildParagraph(*document, text, styleID, attributes, runs, borderKind, topFlag, bottomFlag,
                            continueParagraph);
    runStart = 0;
  }

  void InsertReference(std::unique_ptr<VSpanTextRef> reference) {
    reference->ShowRef(kSpanRefModeNone);
    FlushIfText();
    const UniChar standIn = reference->GetStandInChar();
    runStyle->SetSpanRef(std::move(reference));
    text.AppendUniChar(standIn);
    Flush(true);
    if (runStyle) runStyle->SetSpanRef(nullptr);
  }

  // A stream over part of a payload, in the body's byte order.
  static VPtrStream& Open(VPtrStream& stream, bool swap) {
    stream.OpenReading();
    stream.SetNeedSwap(swap);
    return stream;
  }

  void Run();
  void HandleTag(uWORD code, sLONG value, uLONG pictureOffset, const uBYTE* payload, VSize size, const uBYTE* head);
  void Picture(const uBYTE* payload, VSize size);
  void PageNumber(const uBYTE* payload, VSize size);
  void Expression(const uBYTE* payload, VSize size, uLONG pictureOffset);
  void DateTime(const uBYTE* payload, VSize size);
  void Hyperlink(const uBYTE* payload, VSize size);
  void HTMLExpression(const uBYTE* payload, VSize size);
  void Break(bool page);
  void Finish();
};

}  // namespace nubo
