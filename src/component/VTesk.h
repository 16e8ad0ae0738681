// The word-processing component: what the host gets from CreateComponent.
#pragma once

#include <atomic>

#include "component/CTesk.h"
#include "component/VComponentImp.h"
#include "toolbox/core/VFile.h"

namespace nubo {

class VLocalizationManager;

// Builds the expression by which the host asks the user for a value: the host's request
// command with the prompt and, when there is one, the default as text arguments.
VString BuildRequestExpression(const VString& prompt, const VString& defaultValue);

template <class Interface>
class VTeskImp : public VComponentImp<Interface> {
 public:
  explicit VTeskImp(OsType type);
  ~VTeskImp() override;

  void SetOptionFlags(sLONG flags) override { fOptionFlags.store(flags, std::memory_order_relaxed); }
  sLONG GetOptionFlags() override { return fOptionFlags.load(std::memory_order_relaxed); }
  VJSONObject* CreateDocumentObjectFromView(VStyledTextEditView* view, void* hostContext) override;
  VJSONObject* CreateDocumentObjectFromHTML(const VString& html, void* hostContext) override;
  VJSONObject* CreateDocumentObjectFromDocText(VDocText* document, void* hostContext) override;
  ITeskIntf* GetTeskIntf(VJSONObject* object) override;
  VTeskView* CreateView(VFrame* parent, uLONG properties, const VRect& bounds, const VPoint& origin) override;
  VTeskView* CreateViewWithText(VFrame* parent, const VString& text, VTreeTextStyle* styles, bool copyStyles,
                                const VRect& bounds, uLONG properties, AlignStyle horizontal, AlignStyle vertical,
                                float marginLeft, float marginRight, float marginTop, float marginBottom,
                                bool autoScroll) override;
  VTeskView* CreateViewWithDocText(VFrame* parent, VDocText* document, const VRect& bounds, uLONG properties,
                                   bool readOnly) override;
  void LocalizeString(VString& ioText) override;
  void RaiseError(VError error, const VString* key, const VString* value) override;
  bool RequestFromUser(const VString& prompt, VString& ioDefault, void* hostContext) override;

 protected:
  virtual void InitLocalization();
  virtual void ReleaseLocalization();
  virtual VLocalizationManager* GetLocalizationManager() const { return fLocalizationManager; }

 private:
  VLocalizationManager* fLocalizationManager = nullptr;  // one reference
  VFolder* fResourcesFolder = nullptr;                   // one reference, may be null
  std::atomic<sLONG> fOptionFlags{0};                    // set by the host, read by exports on any thread
};

// Type 'tes1', the current interface. The first one made while none is published becomes
// sTeskComponent: that is the host's, whose option flags count; the components that document
// objects retain for their own use each start with none set and never take its place.
class VTesk final : public VTeskImp<CTesk> {
 public:
  VTesk();
  ~VTesk() override;
  static CComponent* Create(OsType group);
};

// Type 'tes0', the older interface with the same operations.
class VTesk_10 final : public VTeskImp<CTesk_10> {
 public:
  VTesk_10();
  static CComponent* Create(OsType group);

 protected:
  uLONG GetInfoFlags() const override { return 0x10000; }
};

// The live 'tes1' component, through which exports and views read the option flags.
extern std::atomic<VTesk*> sTeskComponent;

// The option flags of the live 'tes1' component, 0 when there is none.
sLONG GetTeskOptionFlags();

}  // namespace nubo
