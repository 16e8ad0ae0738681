// Reads the texts of one XLIFF 1.2 localization file.
//
// What is read:
//   - every <trans-unit> under the <xliff> root; its key is its `resname`, else its `id`;
//   - its text is that of its own <target> when that is present and not empty (an empty
//     target marks a unit not yet translated), else that of its own <source>. Text of
//     elements inside them is included; <alt-trans>, <note> and everything else is skipped;
//   - a <group restype="x-nubo-errors" resname="SIGN"> holds error messages of the
//     four-character signature SIGN: the key of each unit inside it (nested groups included)
//     is the error number in decimal.
//
// The reader is meant for files that may come from anywhere. It never touches the network or
// any other file, refuses document type declarations (and with them every entity but the five
// predefined ones), accepts only encodings compatible with ASCII (UTF-8 is the rule), and
// applies the limits below. A file that breaks any rule gives an error and no texts at all.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "toolbox/core/Types.h"
#include "toolbox/core/VString.h"

namespace nubo {

constexpr VSize kXliffMaxFileBytes = VSize(8) << 20;
constexpr sLONG kXliffMaxDepth = 32;                     // element nesting, the root being 1
constexpr sLONG kXliffMaxAttributes = 64;                // per element, namespace declarations included
constexpr size_t kXliffMaxKeyBytes = 256;                // UTF-8 bytes of a key
constexpr size_t kXliffMaxTextBytes = size_t(64) << 10;  // UTF-8 bytes of one source or target

// The `restype` of a group of error messages.
constexpr char kXliffErrorGroupType[] = "x-nubo-errors";

struct VXliffContent {
  std::vector<std::pair<VString, VString>> strings;  // key, text; in file order
  std::vector<std::pair<VError, VString>> errors;    // error code, message; in file order
};

// Why a file was refused: kToolboxErrorBadFormat (not well-formed, or not a localization
// file we can read), kToolboxErrorUnsupportedVersion (an XLIFF version other than 1.x) or
// kToolboxErrorLimit. Line is 1-based, 0 when unknown.
struct VXliffProblem {
  VError error = VE_OK;
  sLONG line = 0;
  VString message;
};

// Reads the file's bytes. On failure outContent is left empty and outProblem says why.
VError ReadXliff(std::string_view bytes, VXliffContent& outContent, VXliffProblem* outProblem = nullptr);

}  // namespace nubo
