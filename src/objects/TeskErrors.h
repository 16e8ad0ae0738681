// The component's own errors (signature 'tes1') and the small operations that push them on
// the calling task's error stack. An operation that pushes one then answers its failure.
#pragma once

#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/json/VJSONValue.h"

namespace nubo {

constexpr OsType kTeskErrorSignature = FourCC("tes1");

constexpr VError kErrorImportLegacy = MakeError(kTeskErrorSignature, 103);
constexpr VError kErrorExport = MakeError(kTeskErrorSignature, 105);
constexpr VError kErrorImport = MakeError(kTeskErrorSignature, 106);
constexpr VError kErrorBadLinkURL = MakeError(kTeskErrorSignature, 117);
constexpr VError kErrorColorArraySize = MakeError(kTeskErrorSignature, 202);
constexpr VError kErrorAttributeValueType = MakeError(kTeskErrorSignature, 203);
constexpr VError kErrorAttributeValue = MakeError(kTeskErrorSignature, 204);
constexpr VError kErrorAttributeNotApplicable = MakeError(kTeskErrorSignature, 205);
constexpr VError kErrorStyleSheetNotFound = MakeError(kTeskErrorSignature, 207);
constexpr VError kErrorStyleSheetName = MakeError(kTeskErrorSignature, 208);
constexpr VError kErrorUnitMismatch = MakeError(kTeskErrorSignature, 209);
constexpr VError kErrorUnitMustBePoints = MakeError(kTeskErrorSignature, 210);
constexpr VError kErrorPercentNotAllowed = MakeError(kTeskErrorSignature, 211);

// Raises the error with no parameters and answers false, for its caller to return.
bool RaiseFailure(VError error);
// An error whose bag holds "log": the log of an import.
void PushLogError(VError error, const VString& log);
// An error whose bag holds "v": an attribute's or property's name, or a value as text.
void PushAttributeError(VError error, const VString& text);
// An error whose bag holds "v": the value written as JSON text.
void PushJSONValueError(VError error, const VJSONValue& value);

}  // namespace nubo
