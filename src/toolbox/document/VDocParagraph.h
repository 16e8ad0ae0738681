// A paragraph: its characters (without the end mark) and their styled runs. Copies share
// the characters and the runs until one side writes.
#pragma once

#include <memory>

#include "toolbox/document/VDocNode.h"
#include "toolbox/document/VTreeTextStyle.h"

namespace nubo {

class VDocParagraph : public VDocNode {
 public:
  VDocParagraph();
  explicit VDocParagraph(const VString& text, const VTreeTextStyle* styles = nullptr);

  const VString& GetText() const { return fContent->text; }
  // The runs, or null when the paragraph's characters carry no formatting of their own.
  const VTreeTextStyle* GetStyles() const;
  // The runs, made when there are none; they cover the text.
  VTreeTextStyle* GetWritableStyles();

  // Sets the characters and, when given, their runs (copied; their length is made the
  // text's). Without runs the characters are plain.
  void SetText(VString text, const VTreeTextStyle* styles = nullptr);
  // Replaces the characters in [start, end) by `text`, with its own runs when given, else
  // with the formatting of the character before (of the end mark, in a paragraph without
  // characters). Bounds are clamped and never split a surrogate pair.
  void ReplaceText(sLONG start, sLONG end, const VString& text, const VTreeTextStyle* styles = nullptr);
  // Applies a character style over its range: what the style leaves unset stays as it is.
  void ApplyStyle(const VTextStyle& style);
  // The formatting of the end mark, which a style over the paragraph's end gives it; null for
  // none. Both parts of a split paragraph keep it; a joined one takes the following one's.
  const VTextStyle* GetMarkStyle() const { return fContent->mark.get(); }
  void ApplyMarkStyle(const VTextStyle& style);

  // Cuts the paragraph at the position: this one keeps what is before, the new paragraph
  // (with the same class and properties, no children) gets what follows.
  VRefPtr<VDocParagraph> SplitAt(sLONG position);
  // Appends the characters and runs of another paragraph.
  void Join(const VDocParagraph& following);

  NUBO_DOC_NODE_CLONE(VDocParagraph)

 protected:
  VDocParagraph(const VDocParagraph& other);
  sLONG ComputeOwnTextLength() const override { return GetText().GetLength(); }

 private:
  // The characters and their runs, held together so that a copy of the paragraph shares (and
  // later lets go of) one block. A content that copies share is never written: a write goes
  // to a content of the paragraph's own first.
  struct Content {
    VString text;
    VRefPtr<VTreeTextStyle> styles;          // null for plain characters; may be shared with other contents
    std::shared_ptr<const VTextStyle> mark;  // the end mark's formatting, never written in place
  };
  static const std::shared_ptr<const Content>& EmptyContent();
  Content& WritableContent();
  void ClampToCharacters(sLONG& start, sLONG& end) const;
  VTreeTextStyle& WritableStyles();

  std::shared_ptr<const Content> fContent;
};

}  // namespace nubo
