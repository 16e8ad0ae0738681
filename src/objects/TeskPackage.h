// The document package: a zip archive holding the document as one HTML entry and each of its
// pictures as an entry of its own. The writers also serve the .docx export, which writes its
// parts through the same routines.
#pragma once

#include <vector>

#include "toolbox/core/CZip.h"
#include "toolbox/core/VFile.h"
#include "toolbox/core/VMemoryBuffer.h"
#include "toolbox/core/VStream.h"
#include "toolbox/graphics/VPicture.h"

namespace nubo {

// The entries of one archive: text entries first, in order, then pictures. Every list may
// be absent. Bit i of `compressed` says whether text entry i uses the level or is stored.
struct ZipEntryLists {
  const std::vector<VString>* textNames = nullptr;
  const std::vector<VString>* texts = nullptr;
  const std::vector<bool>* compressed = nullptr;
  const std::vector<VString>* pictureNames = nullptr;
  const std::vector<VPicture*>* pictures = nullptr;  // the caller keeps them
  // Every entry gets the same fixed date, so that equal content gives equal bytes.
  bool deterministic = false;
};

VError WriteZipToFile(VFile* file, const ZipEntryLists& entries, sLONG level);
// A stream that is not open for writing is opened, and closed again at the end.
VError WriteZipToStream(VStream* stream, const ZipEntryLists& entries, sLONG level);
VError WriteZipToMemory(VMemoryBuffer* memory, const ZipEntryLists& entries, sLONG level);
VError WriteZipEntries(VZipWriter& writer, const ZipEntryLists& entries, sLONG level);
VError WritePictureEntry(VZipWriter& writer, const VString& name, const VPicture& picture, sLONG level);

// The name of a picture's entry, from the URL by which the HTML refers to it: its file path
// with one leading "/" removed. False for a URL without a file path, or one that would
// leave the archive (an absolute path, a ".." segment).
bool PictureEntryNameFromURL(const VString& url, VString& outName);
// The name of the body entry, from the document's title: separators and control characters
// become "_" and the length is bounded, so that every title gives an entry that can be read
// back; an empty title takes the default one. ".html" follows.
VString BodyEntryNameFromTitle(const VString& title, const VString& defaultTitle);

// What a package holds: the HTML text, the pictures' names (as the HTML refers to them) and
// the pictures, which the caller owns (DeletePictures).
struct PackageContents {
  VString html;
  std::vector<VString> pictureNames;
  std::vector<VPicture*> pictures;
};

VError ReadPackageFromFile(VFile* file, PackageContents& out);
VError ReadPackageFromMemory(const void* data, VSize size, PackageContents& out);
VError ReadPackageEntries(VZipReader& reader, PackageContents& out);
void DeletePictures(std::vector<VPicture*>& pictures);

}  // namespace nubo
