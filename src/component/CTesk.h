// The component's host-facing interface. The host calls these operations by position:
// the first seven are CComponent's, the next twelve CTesk_10's, and CTesk adds none.
#pragma once

#include "toolbox/core/VComponentManager.h"
#include "toolbox/core/VString.h"

namespace nubo {

class ITeskIntf;
class VDocText;
class VFrame;
class VJSONObject;
class VRect;
class VStyledTextEditView;
class VTeskView;
class VTreeTextStyle;
template <class T>
class VPointOf;
using VPoint = VPointOf<GReal>;
enum AlignStyle : int;

constexpr OsType kTeskComponentType = FourCC("tes1");
constexpr OsType kTeskComponentType10 = FourCC("tes0");
constexpr OsType kComponentGroupBasic = FourCC("BBBB");
constexpr OsType kComponentGroupExtended = FourCC("EEEE");

// Option flags that the host sets on the component.
constexpr sLONG TESK_OPTION_SHOW_IMPORT_LOG = 0x4;
constexpr sLONG TESK_OPTION_VIEW_SHORTCUTS = 0x8;
constexpr sLONG TESK_OPTION_DETERMINISTIC_OUTPUT = 0x100;

class CTesk_10 : public CComponent {
 public:
  virtual void SetOptionFlags(sLONG flags) = 0;
  virtual sLONG GetOptionFlags() = 0;
  // New document objects, each wrapped in a host JSON object that the caller owns.
  virtual VJSONObject* CreateDocumentObjectFromView(VStyledTextEditView* view, void* hostContext) = 0;
  virtual VJSONObject* CreateDocumentObjectFromHTML(const VString& html, void* hostContext) = 0;
  virtual VJSONObject* CreateDocumentObjectFromDocText(VDocText* document, void* hostContext) = 0;
  // The scripting object behind a host JSON object, or null; no reference is added.
  virtual ITeskIntf* GetTeskIntf(VJSONObject* object) = 0;
  virtual VTeskView* CreateView(VFrame* parent, uLONG properties, const VRect& bounds, const VPoint& origin) = 0;
  virtual VTeskView* CreateViewWithText(VFrame* parent, const VString& text, VTreeTextStyle* styles, bool copyStyles,
                                        const VRect& bounds, uLONG properties, AlignStyle horizontal,
                                        AlignStyle vertical, float marginLeft, float marginRight, float marginTop,
                                        float marginBottom, bool autoScroll) = 0;
  virtual VTeskView* CreateViewWithDocText(VFrame* parent, VDocText* document, const VRect& bounds, uLONG properties,
                                           bool readOnly) = 0;
  virtual void LocalizeString(VString& ioText) = 0;
  virtual void RaiseError(VError error, const VString* key, const VString* value) = 0;
  virtual bool RequestFromUser(const VString& prompt, VString& ioDefault, void* hostContext) = 0;

 protected:
  ~CTesk_10() = default;
};

class CTesk : public CTesk_10 {
 protected:
  ~CTesk() = default;
};

}  // namespace nubo
