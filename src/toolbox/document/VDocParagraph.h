// A paragraph: its characters (without the end mark) and, with the character styles, its runs.
// Copies share the characters until one side writes.
#pragma once

#include <memory>

#include "toolbox/document/VDocNode.h"

namespace nubo {

class VDocParagraph : public VDocNode {
 public:
  VDocParagraph();
  explicit VDocParagraph(const VString& text);

  const VString& GetText() const { return *fText; }
  void SetText(const VString& text);
  // Replaces the characters in [start, end) of the paragraph by `text`; bounds are clamped.
  void ReplaceText(sLONG start, sLONG end, const VString& text);

  NUBO_DOC_NODE_CLONE(VDocParagraph)

 protected:
  VDocParagraph(const VDocParagraph& other) = default;
  sLONG ComputeOwnTextLength() const override { return fText->GetLength(); }

 private:
  std::shared_ptr<const VString> fText;
};

}  // namespace nubo
