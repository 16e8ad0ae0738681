// The process's picture data manager: the pictures that documents hold in memory, each known
// by a URL id ("nubopict:17") that a document stores in place of a URL, and the pictures read
// from URLs. Safe for every thread: different documents share nothing else.
//
// Nothing here touches the network. A picture is had from a URL id, a data: URI, or a file
// URL (or path) that lies inside the document's folder or the host's (VLinkedFile.h);
// anything else gives null.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "toolbox/core/VFile.h"
#include "toolbox/graphics/VPictureData.h"

namespace nubo {

class VDocImagePictureDataManager {
 public:
  static constexpr const char* kUrlIDPrefix = "nubopict:";
  // Beyond this many pictures read from URLs the cache forgets those nobody holds, unless
  // automatic washing is off.
  static constexpr size_t kMaxCachedPictures = 64;
  // The longest data: URI that is decoded.
  static constexpr VIndex kMaxDataURILength = 64 << 20;

  static VDocImagePictureDataManager* Get();

  // Registers the data and gives its URL id; the same data always gets the same id. Null
  // data gives the empty text.
  VString CreateUrlIDFromPictureData(const VRefPtr<VPictureData>& data);
  static bool IsUrlID(const VString& url);
  // The id inside a URL id; 0 for any other text.
  static sLONG8 GetIDFromUrlID(const VString& url);
  VRefPtr<VPictureData> RetainPictureDataFromID(sLONG8 id) const;

  // The picture data that the URL stands for, or null with the reason in `outRefusal` (words
  // that follow the URL: "does not exist"). A file URL, an absolute path or a relative
  // reference is a linked file (VLinkedFile.h): read only inside `documentFolder` (relative
  // references are taken from there) or the folders that the host names.
  VRefPtr<VPictureData> Retain(const VString& url, const VFilePath* documentFolder = nullptr,
                               VString* outRefusal = nullptr);

  // "data:<MIME type>;base64,…" for the picture: its own bytes when they are PNG, JPEG, GIF
  // or SVG, else a PNG made from its pixels. Empty when it has no pixels to give.
  static VString EncodeToDataURI(const VPictureData& data);
  // A data: URI of a 1 × 1 transparent PNG.
  static VString GetTransparentImageDataUri();

  // Forgets every picture, except the URL ids kept by ShouldNotClearUnreferenced.
  void Clear();
  // Forgets the pictures read from files and data URIs, so that they are read again; the
  // pictures held by URL id, which nothing could read again, stay.
  void ForgetReadPictures();
  // URL ids that Clear keeps: a document names those it still refers to.
  void ShouldNotClearUnreferenced(const std::vector<VString>& urlIDs);

 private:
  VDocImagePictureDataManager() = default;
  void WashLocked();

  mutable std::mutex fMutex;
  sLONG8 fNextID = 1;
  std::map<sLONG8, VRefPtr<VPictureData>> fByID;
  std::map<const VPictureData*, sLONG8> fIDOf;
  std::map<VString, VRefPtr<VPictureData>> fCache;  // by URL
  std::set<sLONG8> fKept;
};

}  // namespace nubo
