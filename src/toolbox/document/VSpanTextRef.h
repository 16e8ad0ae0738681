// A reference inside text: a host expression, a link or a picture. Whatever it shows, it is
// exactly one character of the text, held by a one-character run; evaluating it changes its
// value, never the text.
#pragma once

#include <memory>

#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"
#include "toolbox/document/TextStyleTypes.h"
#include "toolbox/document/VDocNode.h"

namespace nubo {

class VDocCacheOstrelExp;
class ISpanTextRefDelegate;

class VSpanTextRef {
 public:
  // A reference of a kind with its reference text (expression source or URL) and the value it
  // shows until it has one of its own.
  VSpanTextRef(eSpanTextRef type, const VString& reference, const VString& defaultValue);
  // A reference to a picture, with the picture's source as reference text.
  VSpanTextRef(VRefPtr<VDocNode> image, const VString& source);

  // A copy. It shares the picture node (pictures are shared until one side writes them); the
  // layout delegate is not copied: it belongs to the layout of the original.
  std::unique_ptr<VSpanTextRef> Clone() const;

  eSpanTextRef GetType() const { return fType; }
  const VString& GetRef() const { return fRef; }
  const VString& GetDefaultValue() const { return fDefaultValue; }
  // The value of the last evaluation; empty before one.
  const VString& GetComputedValue() const { return fComputedValue; }
  bool HasComputedValue() const { return fHasComputedValue; }
  void SetComputedValue(const VString& value);

  // The display mode (kSpanRef... bits).
  void ShowRef(uLONG mode) { fMode = mode; }
  uLONG GetShowRef() const { return fMode; }
  // What the reference shows in its mode. With `notEmpty`, never the empty text (a space
  // stands in), so that its first character can stand for it.
  VString GetDisplayValue(bool notEmpty) const;
  // The one character that stands for the reference in the text: the first of its display
  // value, or the object replacement character when that would be half a surrogate pair.
  UniChar GetStandInChar() const;
  // The source as the host writes it for display; shown in source mode when set.
  void SetDisplaySource(const VString& source) { fDisplaySource = source; }

  // A picture the reference shows (an expression may show one).
  void BindImage(VRefPtr<VDocNode> image) { fImage = std::move(image); }
  bool HasImage() const { return fImage != nullptr; }
  VDocNode* GetImage() const { return fImage.Get(); }

  // A link that can be followed.
  bool IsClickable() const { return fType == kSpanTextRefURL && !fRef.IsEmpty(); }

  // Evaluates a host expression through the host's delegate, with the cache when given.
  // False when nothing changed: another kind, no delegate, no host context, or the host
  // computed no value (the reference then keeps what it had).
  bool EvalExpression(void* hostContext, VDocCacheOstrelExp* cache);

  static ISpanTextRefDelegate* GetDelegate();

  bool operator==(const VSpanTextRef& other) const;

 private:
  eSpanTextRef fType;
  VString fRef;
  VString fDefaultValue;
  VString fComputedValue;
  VString fDisplaySource;
  bool fHasComputedValue = false;
  uLONG fMode = kSpanRefShowValue;
  VRefPtr<VDocNode> fImage;
};

}  // namespace nubo
