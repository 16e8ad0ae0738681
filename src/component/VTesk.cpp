#include "component/VTesk.h"

#include <new>

#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VLocalizationManager.h"
#include "toolbox/core/VProcess.h"
#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/document/VDocProperty.h"

namespace nubo {

VTesk* sTeskComponent = nullptr;

namespace {

constexpr OsType kTeskErrorSignature = FourCC("tes1");
const char* const kNewDocumentTitleKey = "Tesk_NewDocumentTitle";

// Quotes a text argument of a host expression: backslashes and double quotes are escaped,
// so that nothing in the text can end the argument early.
VString QuotedArgument(const VString& text) {
  VString quoted("\"");
  for (VIndex i = 0; i < text.GetLength(); ++i) {
    UniChar c = text[i];
    if (c == u'\\' || c == u'"') quoted.AppendUniChar(u'\\');
    quoted.AppendUniChar(c);
  }
  return quoted.AppendUniChar(u'"');
}

bool IsAcceptedGroup(OsType group) { return group == kComponentGroupBasic || group == kComponentGroupExtended; }

}  // namespace

VString BuildRequestExpression(const VString& prompt, const VString& defaultValue) {
  VString expression("Request(");
  expression += QuotedArgument(prompt);
  if (!defaultValue.IsEmpty()) expression.AppendUniChar(u';').AppendString(QuotedArgument(defaultValue));
  return expression.AppendUniChar(u')');
}

template <class Interface>
VTeskImp<Interface>::VTeskImp(OsType type) : VComponentImp<Interface>(type) {
  VTeskImp::InitLocalization();
  // Every document without a title of its own shows the localized default.
  VString title(kNewDocumentTitleKey);
  VTeskImp::LocalizeString(title);
  SetDefaultPropValue(kDOC_PROP_TITLE, VDocProperty(title));
}

template <class Interface>
VTeskImp<Interface>::~VTeskImp() {
  VTeskImp::ReleaseLocalization();
}

template <class Interface>
void VTeskImp<Interface>::InitLocalization() {
  VLibrary* library = sTeskComponentLibrary ? sTeskComponentLibrary->GetHostLibrary() : nullptr;
  fResourcesFolder = library ? library->RetainFolder(VLibrary::kBundleResourcesFolder) : nullptr;
  if (!fResourcesFolder) return;
  const ILocalizer* processLocalizer = VProcess::Get().GetLocalizer();
  VString language = processLocalizer ? processLocalizer->GetLanguage()
                                      : VComponentManager::GetLocalizationLanguage(fResourcesFolder, true, 0);
  fLocalizationManager = new (std::nothrow) VLocalizationManager(language);
  if (!fLocalizationManager) return;
  fLocalizationManager->LoadDefaultLocalizationFoldersForComponentOrPlugin(fResourcesFolder);
  VErrorBase::RegisterLocalizer(kTeskErrorSignature, fLocalizationManager->GetLocalizer());
}

template <class Interface>
void VTeskImp<Interface>::ReleaseLocalization() {
  VErrorBase::UnregisterLocalizer(kTeskErrorSignature);
  if (fLocalizationManager) fLocalizationManager->Release();
  fLocalizationManager = nullptr;
  if (fResourcesFolder) fResourcesFolder->Release();
  fResourcesFolder = nullptr;
}

template <class Interface>
VJSONObject* VTeskImp<Interface>::CreateDocumentObjectFromView(VStyledTextEditView*, void*) {
  return nullptr;  // no view class exists in this library yet
}

template <class Interface>
VJSONObject* VTeskImp<Interface>::CreateDocumentObjectFromHTML(const VString&, void*) {
  return nullptr;  // no HTML parser exists in this library yet
}

template <class Interface>
VJSONObject* VTeskImp<Interface>::CreateDocumentObjectFromDocText(VDocText*, void*) {
  return nullptr;  // no document object exists in this library yet
}

template <class Interface>
ITeskIntf* VTeskImp<Interface>::GetTeskIntf(VJSONObject*) {
  return nullptr;  // this library makes no scripting objects yet, so none is ours
}

template <class Interface>
VTeskView* VTeskImp<Interface>::CreateView(VFrame*, uLONG, const VRect&, const VPoint&) {
  return nullptr;
}

template <class Interface>
VTeskView* VTeskImp<Interface>::CreateViewWithText(VFrame*, const VString&, VTreeTextStyle*, bool, const VRect&, uLONG,
                                                   AlignStyle, AlignStyle, float, float, float, float, bool) {
  return nullptr;
}

template <class Interface>
VTeskView* VTeskImp<Interface>::CreateViewWithDocText(VFrame*, VDocText*, const VRect&, uLONG, bool) {
  return nullptr;
}

template <class Interface>
void VTeskImp<Interface>::LocalizeString(VString& ioText) {
  if (fLocalizationManager) fLocalizationManager->GetLocalizer()->LocalizeStringWithKey(ioText, ioText);
}

template <class Interface>
void VTeskImp<Interface>::RaiseError(VError error, const VString* key, const VString* value) {
  if (key && value) {
    auto* raised = new (std::nothrow) VErrorBase(error);
    if (!raised) return;
    raised->GetBag()->SetString(StPackedDictionaryKey(*key), *value);
    _PushRetainedError(raised, 0);
  } else if (error != VE_OK) {
    _ThrowError(error);
  }
}

template <class Interface>
bool VTeskImp<Interface>::RequestFromUser(const VString& prompt, VString& ioDefault, void* hostContext) {
  ISpanTextRefDelegate* delegate = GetSpanTextRefDelegate();
  if (!delegate || !hostContext) return false;
  VString expression = BuildRequestExpression(prompt, ioDefault);
  VString answer;
  delegate->EvaluateExpression(nullptr, expression, answer, VString(), hostContext, nullptr, nullptr);
  ioDefault = answer;
  return !answer.IsEmpty();
}

template class VTeskImp<CTesk>;
template class VTeskImp<CTesk_10>;

VTesk::VTesk() : VTeskImp<CTesk>(kTeskComponentType) { sTeskComponent = this; }

VTesk::~VTesk() {
  if (sTeskComponent == this) sTeskComponent = nullptr;
}

CComponent* VTesk::Create(OsType group) {
  if (!IsAcceptedGroup(group)) return nullptr;
  return static_cast<CTesk*>(new (std::nothrow) VTesk);
}

VTesk_10::VTesk_10() : VTeskImp<CTesk_10>(kTeskComponentType10) {}

CComponent* VTesk_10::Create(OsType group) {
  if (!IsAcceptedGroup(group)) return nullptr;
  return static_cast<CTesk_10*>(new (std::nothrow) VTesk_10);
}

sLONG GetTeskOptionFlags() { return sTeskComponent ? sTeskComponent->GetOptionFlags() : 0; }

}  // namespace nubo
