/*
 * Implements the component's operations once, as a template over the two host interfaces, and
 * creates the concrete types. Construction loads localization, then sets the default document
 * title and registers the callbacks that restore stored objects; destruction undoes the
 * registrations and releases localization. Documents from a view, HTML or a document text all pass
 * through one helper that attaches the host context and wraps them for the host. The first tes1
 * component is also published in a global pointer, from which the option flags are read.
 */
#include "component/VTesk.h"

#include <new>

#include "attributes/AttributeTables.h"
#include "objects/TeskErrors.h"
#include "objects/VTeskObject.h"
#include "toolbox/core/VErrorBase.h"
#include "toolbox/core/VLocalizationManager.h"
#include "toolbox/core/VProcess.h"
#include "toolbox/core/VSystem.h"
#include "toolbox/core/json/VJSONObjectFactory.h"
#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/document/VDocProperty.h"
#include "toolbox/graphics/VJSONPicture.h"
#include "toolbox/html/VDocHTMLParserSerializer.h"
#include "toolbox/layout/VDocTextLayout.h"
#include "view/VTeskView.h"

namespace nubo {

// The pointer holds no reference; the component's own destructor withdraws it.
std::atomic<VTesk*> sTeskComponent{nullptr};

namespace {

// This key is localized in place, so without a localization manager the key itself becomes the
// default title.
const char* const kNewDocumentTitleKey = "Tesk_NewDocumentTitle";
// A pixel of the HTML that the host makes a document from is a screen pixel.
constexpr Real kHostHTMLPixelDPI = 96;
constexpr uLONG kDefaultSpanRefMode = 0;
// The keys of the words layouts show for breaks, headers and footers, in the layout's order.
constexpr const char* kDisplayTextKeys[kDisplayTextCount] = {"TE_PageBreak", "TE_ColumnBreak", "TE_SectionBreak",
                                                             "TE_Section",   "TE_Header",      "TE_Footer",
                                                             "TE_FirstPage", "TE_LeftPage",    "TE_RightPage"};
// Error signatures whose messages the component's localization file holds: its own and the toolbox's.
constexpr OsType kLocalizedSignatures[] = {kTeskErrorSignature, kToolboxSignature};

// Quotes a text argument of a host expression: backslashes and double quotes are escaped,
// so that nothing in the text can end the argument early.
VString QuotedArgument(const VString& text) {
  // The text say "hi" comes out as "say \"hi\"", outer quotes included. An empty text gives a pair
  // of quotes, which is still a valid argument.
  VString quoted("\"");
  for (VIndex i = 0; i < text.GetLength(); ++i) {
    UniChar c = text[i];
    if (c == u'\\' || c == u'"') quoted.AppendUniChar(u'\\');
    quoted.AppendUniChar(c);
  }
  return quoted.AppendUniChar(u'"');
}

bool IsAcceptedGroup(OsType group) { return group == kComponentGroupBasic || group == kComponentGroupExtended; }

// The host restores a stored document object through this callback.
IJSONObject* CreateDocumentObjectFromJSON(VJSONObject* restored, uLONG, const void* bytes, uLONG8 byteCount,
                                          uLONG8* outError) {
  auto* document = new (std::nothrow) VTeskObject(nullptr);
  if (!document) return nullptr;
  // A failed load still returns the object; the caller learns of the failure through outError,
  // when it passed one.
  VError error = document->LoadFromStoredObject(restored, bytes, static_cast<VSize>(byteCount));
  if (outError) *outError = error;
  // The new document shares the stamp of the object it is restored from, and the stamp is then set
  // to the current ticks.
  if (restored && restored->GetJSONStamp()) {
    document->IJSON_SetJSONStamp(restored->GetJSONStamp());
    restored->GetJSONStamp()->SetStamp(static_cast<uLONG>(VSystem::GetCurrentTicks()));
  }
  return document;
}

// A new document object (adopted; null when it could not be made) with the host's context, in
// a new stamped host JSON object that the caller owns.
VJSONObject* WrapNewDocument(VTeskObject* made, void* hostContext) {
  // Callers pass the result of a non-throwing new directly, so a failed allocation ends here as
  // null.
  if (!made) return nullptr;
  auto document = VRefPtr<VTeskObject>::Adopt(made);
  document->SetHostContext(hostContext);
  return WrapScriptingObject(document.Get(), true).Forget();
}

}  // namespace

// Prompt Name with default Ann gives Request("Name";"Ann"). With an empty default the second
// argument and its semicolon are left out, giving Request("Name").
VString BuildRequestExpression(const VString& prompt, const VString& defaultValue) {
  VString expression("Request(");
  expression += QuotedArgument(prompt);
  if (!defaultValue.IsEmpty()) expression.AppendUniChar(u';').AppendString(QuotedArgument(defaultValue));
  return expression.AppendUniChar(u')');
}

template <class Interface>
VTeskImp<Interface>::VTeskImp(OsType type) : VComponentImp<Interface>(type) {
  // Localization comes first because LocalizeString below needs the manager it creates. The
  // qualified calls name this class's versions, the only ones that can run while a base is being
  // constructed.
  VTeskImp::InitLocalization();
  // Every document without a title of its own shows the localized default.
  VString title(kNewDocumentTitleKey);
  VTeskImp::LocalizeString(title);
  SetDefaultPropValue(kDOC_PROP_TITLE, VDocProperty(title));
  VJSONObjectFactory::Get().RegisterSignature(kStoredDocumentSignature, CreateDocumentObjectFromJSON);
  VJSONObjectFactory::Get().RegisterSignature(kJSONPictureSignature, VJSONPicture::CreateFromStored);
  InitAttributeMaps();
}

// The restore callbacks are withdrawn before the localization goes. A further override of
// ReleaseLocalization would not run from here, since the derived part is already destroyed.
template <class Interface>
VTeskImp<Interface>::~VTeskImp() {
  VJSONObjectFactory::Get().UnRegisterSignature(kStoredDocumentSignature);
  VJSONObjectFactory::Get().UnRegisterSignature(kJSONPictureSignature);
  VTeskImp::ReleaseLocalization();
}

// Needs the host library that the register message recorded. Without it, its resources folder or
// memory for the manager, this returns early, and the component works on with its texts left as
// keys.
template <class Interface>
void VTeskImp<Interface>::InitLocalization() {
  VLibrary* library = sTeskComponentLibrary ? sTeskComponentLibrary->GetHostLibrary() : nullptr;
  fResourcesFolder = library ? library->RetainFolder(VLibrary::kBundleResourcesFolder) : nullptr;
  if (!fResourcesFolder) return;
  // The language of the running process wins; the resources folder is consulted only when the
  // process has no localizer.
  const ILocalizer* processLocalizer = VProcess::Get().GetLocalizer();
  VString language = processLocalizer ? processLocalizer->GetLanguage()
                                      : VComponentManager::GetLocalizationLanguage(fResourcesFolder, true, 0);
  fLocalizationManager = new (std::nothrow) VLocalizationManager(language);
  if (!fLocalizationManager) return;
  fLocalizationManager->LoadDefaultLocalizationFoldersForComponentOrPlugin(fResourcesFolder);
  // The toolbox's errors come through the component's operations, and read from the same file.
  for (OsType signature : kLocalizedSignatures)
    VErrorBase::RegisterLocalizer(signature, fLocalizationManager->GetLocalizer());
  // Each slot starts as its key and is replaced in place. The index ties the slot to the key
  // table, so slot 0 is the page break and slot 4 the header; reordering the keys would put the
  // wrong words in layouts.
  VDisplayTexts texts;
  for (size_t i = 0; i < kDisplayTextCount; ++i) {
    texts[i] = VString(kDisplayTextKeys[i]);
    VTeskImp::LocalizeString(texts[i]);
  }
  VDocTextLayout::InitDisplayText(texts);
}

// The localizers belong to the manager, so they are unregistered before its reference is dropped.
// Clearing the pointers turns a later LocalizeString into a no-op and keeps a second call from
// releasing twice.
template <class Interface>
void VTeskImp<Interface>::ReleaseLocalization() {
  for (OsType signature : kLocalizedSignatures) VErrorBase::UnregisterLocalizer(signature);
  if (fLocalizationManager) fLocalizationManager->Release();
  fLocalizationManager = nullptr;
  if (fResourcesFolder) fResourcesFolder->Release();
  fResourcesFolder = nullptr;
}

template <class Interface>
VJSONObject* VTeskImp<Interface>::CreateDocumentObjectFromView(VStyledTextEditView* view, void* hostContext) {
  // Only the component's own views hold a document that scripting can share.
  auto* teskView = dynamic_cast<VTeskView*>(view);
  // The cast also gives null for a null view, so that case and a foreign view both return null.
  return teskView ? WrapNewDocument(new (std::nothrow) VTeskObject(*teskView), hostContext) : nullptr;
}

template <class Interface>
VJSONObject* VTeskImp<Interface>::CreateDocumentObjectFromHTML(const VString& html, void* hostContext) {
  const IDocHTMLParserSerializer* parser = VDocHTMLParserSerializer::Get();
  if (!parser) return nullptr;
  VRefPtr<VDocText> document = parser->Parse(html, kHTMLInputFragment, kHostHTMLPixelDPI, kDefaultSpanRefMode, true,
                                             nullptr, kHTMLParseDocument);
  if (!document) return nullptr;
  // The styles are normalized before the document is wrapped, so scripting first sees it in that
  // state. From here on the path is the same as for a document text supplied by the host.
  document->GetClassStyleManager()->NormalizeNormalAsDefaultParagraphStyle();
  return CreateDocumentObjectFromDocText(document.Get(), hostContext);
}

template <class Interface>
VJSONObject* VTeskImp<Interface>::CreateDocumentObjectFromDocText(VDocText* document, void* hostContext) {
  return WrapNewDocument(new (std::nothrow) VTeskObject(document), hostContext);
}

template <class Interface>
ITeskIntf* VTeskImp<Interface>::GetTeskIntf(VJSONObject* object) {
  return GetScriptingObject(object);
}

// The view factories return null when memory runs out instead of throwing, so callers must check
// the result.
template <class Interface>
VTeskView* VTeskImp<Interface>::CreateView(VFrame* parent, uLONG properties, const VRect& bounds,
                                           const VPoint& origin) {
  return new (std::nothrow) VTeskView(parent, properties, bounds, origin);
}

template <class Interface>
VTeskView* VTeskImp<Interface>::CreateViewWithText(VFrame* parent, const VString& text, VTreeTextStyle* styles,
                                                   bool copyStyles, const VRect& bounds, uLONG properties,
                                                   AlignStyle horizontal, AlignStyle vertical, float marginLeft,
                                                   float marginRight, float marginTop, float marginBottom,
                                                   bool autoScroll) {
  return new (std::nothrow) VTeskView(parent, text, styles, copyStyles, bounds, properties, horizontal, vertical,
                                      marginLeft, marginRight, marginTop, marginBottom, autoScroll);
}

template <class Interface>
VTeskView* VTeskImp<Interface>::CreateViewWithDocText(VFrame* parent, VDocText* document, const VRect& bounds,
                                                      uLONG properties, bool deferInitialLayout) {
  return new (std::nothrow) VTeskView(parent, document, bounds, properties, deferInitialLayout);
}

// The text serves as both key and destination: the caller passes a key and gets the words back in
// the same string. With no manager the string stays as it is.
template <class Interface>
void VTeskImp<Interface>::LocalizeString(VString& ioText) {
  if (fLocalizationManager) fLocalizationManager->GetLocalizer()->LocalizeStringWithKey(ioText, ioText);
}

template <class Interface>
void VTeskImp<Interface>::RaiseError(VError error, const VString* key, const VString* value) {
  // With both key and value, an error object carrying that pair is pushed, whatever the code.
  // Otherwise the bare code is thrown, unless it is VE_OK; a key without a value, or the reverse,
  // is ignored.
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
  // Without a delegate or a host context nothing can be evaluated: the result is false and
  // ioDefault keeps its value.
  if (!delegate || !hostContext) return false;
  VString expression = BuildRequestExpression(prompt, ioDefault);
  VString answer;
  delegate->EvaluateExpression(nullptr, expression, answer, VString(), hostContext, nullptr, nullptr);
  // The answer replaces the default even when it is empty, so after an evaluation that returns
  // false ioDefault is empty.
  ioDefault = answer;
  return !answer.IsEmpty();
}

// The template's members are defined in this source file, so other sources can link only against
// the instantiations made here. A further interface needs its own line.
template class VTeskImp<CTesk>;
template class VTeskImp<CTesk_10>;

// Components are made and released on any thread: publishing and withdrawing one are each a
// single exchange, so that two threads never both publish, nor withdraw another's.
VTesk::VTesk() : VTeskImp<CTesk>(kTeskComponentType) {
  // The exchange succeeds only while the pointer is null, so a later component leaves the first in
  // place. It writes the value found into its first argument on failure, hence the local variable.
  VTesk* none = nullptr;
  sTeskComponent.compare_exchange_strong(none, this);
}

VTesk::~VTesk() {
  // Only the published component matches and clears the pointer. This runs before the base
  // destructor, so the component is withdrawn before its localization is torn down. Other live
  // tes1 components do not move up; the pointer stays null until a new one is constructed.
  VTesk* self = this;
  sTeskComponent.compare_exchange_strong(self, nullptr);
}

CComponent* VTesk::Create(OsType group) {
  if (!IsAcceptedGroup(group)) return nullptr;
  // The cast selects the interface part of the object, which also derives from VObject, and keeps
  // null as null. A new component starts with a reference count of 1, and that reference goes to
  // the caller.
  return static_cast<CTesk*>(new (std::nothrow) VTesk);
}

// This type does not publish itself, so flags set on it never show in GetTeskOptionFlags.
VTesk_10::VTesk_10() : VTeskImp<CTesk_10>(kTeskComponentType10) {}

CComponent* VTesk_10::Create(OsType group) {
  if (!IsAcceptedGroup(group)) return nullptr;
  return static_cast<CTesk_10*>(new (std::nothrow) VTesk_10);
}

sLONG GetTeskOptionFlags() {
  VTesk* host = sTeskComponent.load();
  return host ? host->GetOptionFlags() : 0;
}

}  // namespace nubo
