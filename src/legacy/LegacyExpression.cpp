// Expression objects: a field reference or tokenized host code, with an optional display
// format, made into the text of a host expression and handed to the host.
#include <string>

#include "legacy/LegacyReading.h"
#include "legacy/VTeskLegacyImport.h"
#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/document/VDocCacheOstrelExp.h"

namespace nubo {

using namespace legacy;

namespace {

constexpr OsType kExpressionV4 = FourCC("4OBJ");
constexpr OsType kExpressionV5 = FourCC("5OBJ");
constexpr sWORD kFormatAFirst = 100, kFormatALast = 198;
constexpr sWORD kFormatBFirst = 200, kFormatBLast = 298;

VError ReadMagic(VStream& stream, OsType& outMagic) {
  uLONG magic = 0;
  if (VError error = stream.GetLong(magic); error != VE_OK) return error;
  for (OsType known : {kExpressionV4, kExpressionV5}) {
    if (magic == known) {
      outMagic = known;
      return VE_OK;
    }
    if (ByteSwap(magic) == known) {
      stream.SetNeedSwap(!stream.NeedSwap());
      outMagic = known;
      return VE_OK;
    }
  }
  return kToolboxErrorBadFormat;
}

// A text between double quotes of the host language: backslashes and quotes are escaped, so
// that the text stays one literal whatever it holds.
VString QuoteHostText(const VString& text) {
  VString quoted("\"");
  for (VIndex i = 0; i < text.GetLength(); ++i) {
    const UniChar c = text[i];
    if (c == u'\\' || c == u'"') quoted.AppendUniChar(u'\\');
    quoted.AppendUniChar(c);
  }
  quoted.AppendUniChar(u'"');
  return quoted;
}

// The format argument: a format number, else the quoted format text; empty for none.
VString FormatArgument(sLONG formatA, sLONG formatB, const VString& formatText) {
  if (formatA > 0) return VString::FromLong(formatA);
  if (formatB > 0) return VString::FromLong(formatB);
  if (!formatText.IsEmpty()) return QuoteHostText(formatText);
  return VString();
}

VString WrapWithFormat(const VString& expression, const VString& format) {
  return VString(":C10(") + expression + VString(";") + format + VString(")");
}

}  // namespace

VError VTeskLegacyImport::ReadExpression(VStream& stream, sLONG id, VString* outText) {
  OsType magic = 0;
  if (VError error = ReadMagic(stream, magic); error != VE_OK) return error;
  sWORD table = 0, field = 0;
  stream.GetWord(table);
  stream.GetWord(field);
  sLONG formatA = 0, formatB = 0;
  if (magic == kExpressionV4) {
    sWORD format = 0;
    stream.GetWord(format);
    if (format >= kFormatAFirst && format <= kFormatALast) formatA = format - kFormatAFirst;
    if (format >= kFormatBFirst && format <= kFormatBLast) formatB = format - kFormatBFirst;
  } else {
    sBYTE a = 0, b = 0;
    stream.GetByte(a);
    stream.GetByte(b);
    formatA = a;
    formatB = b;
  }
  if (VError error = stream.GetLastError(); error != VE_OK) return error;
  VString formatText;
  if (VError error = ReadUniString(stream, formatText); error != VE_OK) return error;
  sLONG codeSize = 0;
  if (VError error = stream.GetLong(codeSize); error != VE_OK) return error;

  const VString format = FormatArgument(formatA, formatB, formatText);
  ISpanTextRefDelegate* delegate = GetSpanTextRefDelegate();
  VString text;
  if (codeSize <= 0) {
    text = VString("[:") + VString::FromLong(table) + VString("]:") + VString::FromLong(field);
    if (!format.IsEmpty()) text = WrapWithFormat(text, format);
    if (delegate) delegate->NormalizeExpression(text, fHostContext, true, false);
  } else {
    std::string code;
    if (VError error = ReadBlock(stream, codeSize, code); error != VE_OK) return error;
    if (!delegate || !delegate->TokenizedCodeToText(code.data(), codeSize, text) || text.IsEmpty())
      return kToolboxErrorBadData;
    if (!format.IsEmpty()) {
      // A formatted expression whose trial gives an object (a picture) keeps no format.
      auto variables = MakeRef<VCacheOstrelVariables>();
      auto empty = MakeRef<VDocText>();
      variables->SyncFromDoc(empty.Get(), nullptr);
      VString result;
      VObject* object = nullptr;
      delegate->EvaluateExpression(nullptr, text, result, VString(), fHostContext, variables.Get(), &object);
      if (object) {
        delete object;
      } else {
        text = WrapWithFormat(text, format);
        delegate->NormalizeExpression(text, fHostContext, true, false);
      }
    }
  }

  if (!text.IsEmpty()) {
    if (id >= 0) fExpressions[id] = text;
    if (outText) *outText = text;
  }
  return VE_OK;
}

}  // namespace nubo
