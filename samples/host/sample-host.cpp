// A host of its own, built against an installed Tesk: it loads the component, makes a
// document, writes styled text, and saves it as a package and as .docx.
//
//   sample-host FOLDER      writes FOLDER/letter.tesk and FOLDER/letter.docx
#include <cstdio>

#include "component/CTesk.h"
#include "objects/ITeskIntf.h"
#include "toolbox/core/VFile.h"
#include "toolbox/core/json/VJSONObject.h"
#include "toolbox/layout/IDocText.h"

using namespace nubo;

constexpr sLONG kZipLevel = 6;  // deflate level of both archives

int main(int argc, char** argv) {
  if (argc != 2) return std::fprintf(stderr, "usage: sample-host FOLDER\n"), 2;
  VString message;
  auto library = VRefPtr<VLibrary>::Adopt(VLibrary::Load(TESK_COMPONENT_PATH, &message));
  if (!library || !VComponentManager::RegisterComponentLibrary(library.Get()))
    return std::fprintf(stderr, "cannot load the component: %s\n", message.ToUTF8().c_str()), 1;
  auto* tesk = VComponentManager::RetainComponentOfType<CTesk>(kTeskComponentType, kComponentGroupExtended);
  auto document = VRefPtr<VJSONObject>::Adopt(tesk->CreateDocumentObjectFromDocText(nullptr, nullptr));
  ITeskIntf* doc = tesk->GetTeskIntf(document.Get());

  // Two paragraphs (a 13 starts the next one), then the first word bold and larger.
  IDocText* text = doc->BeginDocumentAccess(false, false);
  text->SetText("Dear reader,\rthis letter was written by a host of its own.", nullptr, 0, 0, true, true, false);
  doc->EndDocumentAccess();
  ITeskIntf* range = doc->CreateRange(0, 4, kKindNone, false);
  auto word = MakeRef<VJSONObject>(range);  // the wrapper holds the range; ours goes
  range->Release();
  bool styled = word->SetProperty("fontBold", VJSONValue(1)) && word->SetProperty("fontSize", VJSONValue("16pt"));

  VFilePath folder = VFilePath::Folder(VString(argv[1]));
  VFile package{folder.ToSubFile("letter.tesk")}, docx{folder.ToSubFile("letter.docx")};
  bool saved = doc->SavePackage(&package, kZipLevel, 0) && doc->ExportDocx(&docx, kZipLevel, 0, nullptr);
  word = nullptr;
  document = nullptr;
  tesk->Release();
  VComponentManager::UnRegisterComponentLibrary(library.Get());
  std::printf("%s\n", styled && saved ? "wrote letter.tesk and letter.docx" : "failed");
  return styled && saved ? 0 : 1;
}
