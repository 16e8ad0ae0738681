/*
 * Answers what the component asks its host about expressions, links and fields. An expression is
 * trimmed and tried in a fixed order: page variables, variables loaded from JSON, the format
 * wrapper, a request to the user, and last its own source text. Whether a request may reach the
 * user depends on who asks, and that answer is passed down through nested evaluations. Loaded
 * variables stay in force until another successful load replaces them.
 */
#include "host/HostExpressions.h"

#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/core/json/VJSONValue.h"
#include "toolbox/document/VDocCacheOstrelExp.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/graphics/VPicture.h"

namespace nubo::host {

namespace {

// How deep ":C10(...)" may nest inside itself.
constexpr int kMaxNesting = 16;
// Each prefix includes its opening parenthesis. Evaluate cuts by the prefix length and one more
// unit for the closing one, so from ":C10(a;b)", 9 units long, it takes 3 units at index 5: "a;b".
const VString kFormatPrefix(":C10(");
const VString kRequestPrefix("Request(");
const VString kImageDataPrefix("data:image/");

// Splits "a;b" at its last ';' outside quotes and parentheses.
bool SplitAtLastSeparator(const VString& text, VString& first, VString& second) {
  // For f(a;b);"0;0" the separators inside the parentheses and the quotes are passed over. The one
  // at index 6 splits the text into f(a;b) and "0;0".
  int depth = 0;
  bool quoted = false;
  VIndex separator = -1;
  for (VIndex i = 0; i < text.GetLength(); ++i) {
    UniChar c = text[i];
    if (quoted) {
      if (c == u'\\') {
        // Skips the escaped unit, so that \" does not end the quoted stretch.
        ++i;
      } else if (c == u'"') {
        quoted = false;
      }
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      --depth;
    } else if (c == u';' && depth == 0) {
      // Overwritten by each later match, which is what makes the last separator win.
      separator = i;
    }
  }
  if (separator < 0) return false;
  first = text.SubString(0, separator);
  second = text.SubString(separator + 1);
  return true;
}

// Reads the quoted text arguments of a request: "prompt" or "prompt";"default", with \" and
// \\ escaped. False for anything else.
bool ReadQuotedArguments(const VString& text, std::vector<VString>& arguments) {
  VIndex i = 0, length = text.GetLength();
  while (i < length) {
    if (text[i] != u'"') return false;
    VString argument;
    for (++i; i < length && text[i] != u'"'; ++i) {
      // The backslash is dropped and the unit after it is taken as it stands, so an escaped quote
      // does not end the argument.
      if (text[i] == u'\\' && i + 1 < length) ++i;
      argument.AppendUniChar(text[i]);
    }
    if (i >= length) return false;  // unterminated
    arguments.push_back(argument);
    ++i;
    if (i == length) break;
    if (text[i] != u';') return false;
    ++i;
  }
  // Arguments may already have been added when the answer is false, so the list is to be used on
  // success only.
  return !arguments.empty() && arguments.size() <= 2;
}

}  // namespace

bool HostExpressions::LoadVariables(const VString& json, VString& outError) {
  VJSONValue value;
  if (VJSONValue::Parse(json, value) != VE_OK) {
    outError = "The variables are not JSON";
    return false;
  }
  if (!value.IsObject()) {
    outError = "The variables are JSON, but not an object";
    return false;
  }
  // Filled apart from the member, so that JSON that is refused leaves the earlier variables in
  // place.
  std::map<VString, VString> variables;
  std::vector<VString> names;
  value.GetObject()->GetPropertyNames(names);
  for (const VString& name : names) {
    VJSONValue property = value.GetObject()->GetProperty(name);
    VString text;
    // A JSON string is kept without its quotes; other values are kept as their JSON text, so 12
    // becomes "12" and true becomes "true".
    if (!property.GetString(text)) property.Stringify(text);
    variables[name] = text;
  }
  fVariables = std::move(variables);
  return true;
}

bool HostExpressions::IsOpenableLink(const VString& url) {
  // Trimming serves this test alone; FollowLink hands on the link as it came.
  VString trimmed = url;
  trimmed.TrimSpaces();
  return trimmed.BeginsWith("http://") || trimmed.BeginsWith("https://") || trimmed.BeginsWith("mailto:");
}

void HostExpressions::NormalizeExpression(VString&, void*, bool, bool) {}

bool HostExpressions::EvaluateExpression(VSpanTextRef* reference, const VString& expression, VString& outResult,
                                         const VString&, void*, VCacheOstrelVariables* variables, VObject** outObject) {
  // Only the component asks without a reference: a document's own text never opens a dialog.
  return Evaluate(expression, reference == nullptr, variables, outResult, outObject, 0);
}

bool HostExpressions::Evaluate(const VString& expression, bool askedByComponent, VCacheOstrelVariables* variables,
                               VString& outResult, VObject** outObject, int depth) {
  VString text = expression;
  text.TrimSpaces();
  // Tried before the loaded variables, so a loaded one of the same name cannot replace the page
  // number. When no cache is passed, the name is looked up like any other.
  if (variables && (text == VString(VCacheOstrelVariables::kPageNumberVariable) ||
                    text == VString(VCacheOstrelVariables::kPageCountVariable))) {
    return variables->GetVariable(text, outResult);
  }
  if (auto it = fVariables.find(text); it != fVariables.end()) {
    // A picture is made only for a caller that can take an object, and the new object is then that
    // caller's to release. If there is no such caller or no picture data, the text itself is the
    // result.
    if (it->second.BeginsWith(kImageDataPrefix) && outObject) {
      VRefPtr<VPictureData> data = VDocImagePictureDataManager::Get()->Retain(it->second);
      if (data) {
        *outObject = new VPicture(VPicture::FromVPictureData(data));
        outResult.Clear();
        return true;
      }
    }
    outResult = it->second;
    return true;
  }
  // The format is split off but not applied: with Total loaded as 12, :C10(Total;"0.00") gives 12.
  // Each layer adds one to the depth; at the limit the remaining text is no longer unwrapped and
  // falls through to its source.
  if (depth < kMaxNesting && text.BeginsWith(kFormatPrefix, true) && text.EndsWith(")")) {
    VString inner = text.SubString(kFormatPrefix.GetLength(), text.GetLength() - kFormatPrefix.GetLength() - 1);
    VString value, format;
    if (SplitAtLastSeparator(inner, value, format))
      return Evaluate(value, askedByComponent, variables, outResult, outObject, depth + 1);
  }
  // A request found in a document's own text skips this branch and shows its source.
  if (askedByComponent && text.BeginsWith(kRequestPrefix, true) && text.EndsWith(")")) {
    return EvaluateRequest(
        text.SubString(kRequestPrefix.GetLength(), text.GetLength() - kRequestPrefix.GetLength() - 1), outResult);
  }
  // Untrimmed, and inside a format wrapper just the inner value: :C10(Foo;x) with Foo unknown
  // shows Foo.
  outResult = expression;  // unknown: the expression shows its own source
  return true;
}

bool HostExpressions::EvaluateRequest(const VString& arguments, VString& outResult) {
  std::vector<VString> parts;
  // Arguments that cannot be read are the one case that makes a request fail.
  if (!ReadQuotedArguments(arguments, parts)) return false;
  VString defaultValue = parts.size() > 1 ? parts[1] : VString();
  if (!fRequest) {
    outResult = defaultValue;  // nobody to ask: the default stands
    return true;
  }
  VString answer;
  // A false answer gives an empty text, not the default, and still counts as evaluated.
  if (!fRequest(parts[0], defaultValue, answer)) {
    outResult.Clear();
    return true;
  }
  outResult = answer;
  return true;
}

bool HostExpressions::FollowLink(bool, const VString& url, void*, VCacheOstrelVariables*) {
  if (!IsOpenableLink(url)) return true;  // handled: nothing else may open it
  if (fOpenLink) fOpenLink(url);
  return true;
}

bool HostExpressions::TokenizedCodeToText(const void* bytes, VSize count, VString& outText) {
  if (!bytes || count < 0) return false;
  // Every byte becomes one character, so no byte sequence is invalid; a count of 0 gives an empty
  // text.
  outText = VString::FromLatin1(std::string_view(static_cast<const char*>(bytes), static_cast<size_t>(count)));
  return true;
}

// On true the expression has been replaced by the name of a Word field. On false it is unchanged,
// surrounding spaces included, since a copy is trimmed.
bool HostExpressions::GetWordField(VString& expression, void*) {
  VString text = expression;
  text.TrimSpaces();
  if (text == VString(VCacheOstrelVariables::kPageNumberVariable)) {
    expression = "PAGE";
    return true;
  }
  if (text == VString(VCacheOstrelVariables::kPageCountVariable)) {
    expression = "NUMPAGES";
    return true;
  }
  return false;
}

// Declines all legacy text and leaves the output argument as it was.
bool HostExpressions::ConvertLegacyText(const char*, VSize, VString&) { return false; }

}  // namespace nubo::host
