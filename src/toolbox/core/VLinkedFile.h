// Files that a document links rather than holds (pictures, style sheets), and where they may be
// read from. Nothing here touches the network.
//
// A linked file is read only when it lies inside the document's own folder or inside one of
// the folders that the host names for every document (SetLinkedFileFolders). A symbolic link
// counts where it points: a link inside those folders to a file outside them is refused, and
// a link from outside to a file inside them is followed.
#pragma once

#include <string>
#include <vector>

#include "toolbox/core/VFile.h"

namespace nubo {

// Why a linked file was or was not read.
enum class eLinkedFile {
  kRead,         // read
  kNotLocal,     // a URL of another scheme than file: (nothing is fetched from the network)
  kNoFolder,     // a relative reference in a document that has no folder of its own
  kOutside,      // it lies outside the allowed folders
  kLinkOutside,  // a symbolic link that points outside the allowed folders
  kMissing,      // no such file
  kNotAFile,     // a folder or a device, not a file
  kTooLarge,     // larger than the caller reads
  kUnreadable,   // the system could not read it
};

// Reads the file that `url` names: a relative reference (taken from `documentFolder`), an
// absolute path or a file: URL; its query and fragment are left out. `documentFolder` is the
// document's own folder, and may be empty (then only absolute references in the host's
// folders can be read). On kRead, `outBytes` holds the file's bytes (at most `maxBytes`);
// otherwise it is empty. `outPath`, when given, receives the path that was read or refused
// (empty when the URL names none).
eLinkedFile ReadLinkedFile(const VString& url, const VFilePath& documentFolder, VSize maxBytes, std::string& outBytes,
                           VString* outPath = nullptr);

// The reason, in a few words that follow the file's name: "lies outside the allowed folders".
VString DescribeLinkedFile(eLinkedFile outcome);

// The folders, beside each document's own, from which linked files may be read: the host's
// choice (ours: those given with --resources). They apply to every document of the process,
// to its imports, its pages and its exports alike. Folders that do not exist are kept and
// match nothing.
void SetLinkedFileFolders(const std::vector<VFilePath>& folders);
std::vector<VFilePath> GetLinkedFileFolders();

}  // namespace nubo
