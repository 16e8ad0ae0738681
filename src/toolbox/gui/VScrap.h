// The scrap: what a copy leaves for a paste, in several kinds at once, from the plainest (text)
// to the richest (our own document markup). The public scrap stands for the system clipboard,
// which the host keeps in step with it; a drag carries a scrap of its own.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"
#include "toolbox/document/VDocText.h"
#include "toolbox/graphics/VPictureData.h"

namespace nubo {

// Kinds of data. The host maps them to its clipboard's formats.
inline const VString SCRAP_KIND_TEXT("text/plain");                       // UTF-16 text
inline const VString SCRAP_KIND_TEXT_RTF("text/rtf");                     // rich text, 7-bit bytes
inline const VString SCRAP_KIND_XHTMLOstrel("application/x-nubo-xhtml");  // UTF-16 XHTML of our dialect
inline const VString SCRAP_KIND_SPAN("application/x-nubo-span");          // UTF-16 span markup
inline const VString SCRAP_KIND_SPAN_EXT("application/x-nubo-span-ext");  // the same with references kept
inline const VString SCRAP_KIND_OQV("application/x-nubo-package");        // a document package's bytes
inline const VString SCRAP_KIND_HTML("text/html");                        // UTF-8 HTML for other programs
inline const VString SCRAP_KIND_PICTURE("image/x-nubo-picture");
inline const VString SCRAP_KIND_FILES("text/uri-list");  // file paths, one a line

// How paragraph ends (13) leave in text for other programs.
enum ECarriageReturnMode : sLONG {
  eCRM_NONE = 0,  // as they are
  eCRM_CR = 1,
  eCRM_CRLF = 2,
  eCRM_LF = 3,
};

class VScrap : public VObject {
 public:
  VScrap() = default;
  VScrap(const VScrap&) = delete;
  VScrap& operator=(const VScrap&) = delete;

  // The scrap that stands for the system clipboard.
  static VScrap& GetPublicScrap();

  // Forgets every kind; a copy starts with it.
  void Clear();
  // Raised by every change of what the scrap holds, so that the host can tell when to hand
  // the public scrap on to the system clipboard.
  uLONG8 GetChangeCount() const;

  // Text, its paragraph ends written as the mode says. Text read back has 13 for every line end.
  void PutText(const VString& text, ECarriageReturnMode mode = eCRM_CRLF);
  bool IsTextAvailable() const { return HasKind(SCRAP_KIND_TEXT); }
  bool GetText(VString& outText) const;

  // Any kind's bytes.
  void PutData(const VString& kind, std::string bytes);
  bool GetData(const VString& kind, std::string& outBytes) const;
  bool HasKind(const VString& kind) const;
  // UTF-16 text stored under a kind (markup kinds), without a terminating NUL.
  void PutUTF16(const VString& kind, const VString& text);
  bool GetUTF16(const VString& kind, VString& outText) const;

  void PutRTFText(const std::string& rtf) { PutData(SCRAP_KIND_TEXT_RTF, rtf); }
  // A fragment of our dialect, also left as HTML for other programs.
  void PutHtmlFragment(const VString& html, ECarriageReturnMode mode = eCRM_CRLF);
  // Styled text is text that brings its formatting: our markup, rich text or HTML.
  bool IsStyledTextAvailable() const;

  void PutPicture(const VPictureData& picture);
  bool IsPictureAvailable() const { return fPicture != nullptr; }
  VRefPtr<VPictureData> GetPicture() const;

  void PutFilePaths(const std::vector<VString>& paths);
  bool GetFilePaths(std::vector<VString>& outPaths) const;

  // A document read from the richest kind held: our markup, then rich text, then HTML of
  // other programs; null when there is none or the richest one is damaged.
  VRefPtr<VDocText> GetDocument(uLONG spanRefMode) const;

  // Marks a scrap that the component's own drag made.
  bool IsTeskDragAndDrop() const { return fTeskDrag; }
  void SetIsTeskDragAndDrop(bool own) { fTeskDrag = own; }

 private:
  mutable std::mutex fMutex;
  std::map<VString, std::string> fData;
  VRefPtr<VPictureData> fPicture;
  uLONG8 fChangeCount = 0;
  bool fTeskDrag = false;
};

}  // namespace nubo
