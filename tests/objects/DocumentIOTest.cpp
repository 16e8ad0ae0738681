/*
 * Puts whole documents through packages, stored objects and HTML and checks that what comes back
 * is what went in, or that a failure leaves the old state alone. The usual yardstick is a
 * document's own HTML export, taken before and after and compared as text. Loads and saves that
 * fail leave entries in a shared error list, which the tests empty before they go on. The
 * expression delegate and the file replacer's failure setting are shared too, so a test that
 * changes one puts it back.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "objects/DocumentHTML.h"
#include "objects/TeskErrors.h"
#include "tests/objects/ScriptingFixture.h"
#include "toolbox/core/VBlob.h"
#include "toolbox/core/VFileReplacer.h"
#include "toolbox/document/ISpanTextRefDelegate.h"
#include "toolbox/document/VDocCacheOstrelExp.h"
#include "toolbox/document/VDocImagePictureDataManager.h"
#include "toolbox/graphics/VPictureData.h"

namespace nubo::testing {
namespace {

// The checks here and in the other helpers that return a value are EXPECTs, because a fatal ASSERT
// can only stand in a function returning void. A failed export is therefore reported and the test
// goes on.
VString OwnHTML(ITeskIntf& document) {
  VString html;
  EXPECT_TRUE(document.ExportHTML(html, 0, 0, nullptr, 0));
  return html;
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  VFile(VFilePath(VString::FromUTF8(path))).ReadAll(bytes);
  return bytes;
}

TEST(DocumentIO, PackageRoundTripKeepsEverything) {
  VRefPtr<VTeskObject> document = MakeDocument();
  // A property of the host's own, set to see that a package carries more than the text and its
  // pictures.
  document->IJSON_SetProperty(nullptr, VString("client"), VJSONValue("ACME"));
  VString html = OwnHTML(*document);
  VMemoryBuffer package;
  ASSERT_TRUE(document->SavePackage(&package, kZipLevel, 0));

  VRefPtr<VTeskObject> loaded = VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr));
  // Starts as something other than VE_OK, so the check below proves that a successful load writes
  // the error too.
  VError error = 1;
  ASSERT_TRUE(loaded->LoadPackage(package.GetDataPtr(), package.GetDataSize(), &error));
  EXPECT_EQ(error, VE_OK);
  EXPECT_EQ(OwnHTML(*loaded), html);
  VJSONValue client;
  loaded->IJSON_GetProperty(nullptr, VString("client"), client);
  EXPECT_EQ(client.GetString().ToUTF8(), "ACME");

  // The picture travels as its own entry, byte for byte.
  PackageContents contents;
  ASSERT_EQ(ReadPackageFromMemory(package.GetDataPtr(), package.GetDataSize(), contents), VE_OK);
  ASSERT_EQ(contents.pictures.size(), 1u);
  std::string expected = VBase64Decode(kDotPNG);
  EXPECT_EQ(contents.pictures[0]->RetainNthPictData(1)->GetBytes(), expected);
  // The pictures are plain pointers that the reader of a package has to free, so this comes after
  // the last use of their bytes.
  DeletePictures(contents.pictures);

  // HTML alone makes the same document again.
  VRefPtr<VTeskObject> fromHTML = VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr));
  ASSERT_TRUE(fromHTML->ImportHTML(html));
  EXPECT_EQ(OwnHTML(*fromHTML), html);
}

TEST(DocumentIO, BadPackagesLeaveTheDocumentAsItWas) {
  VRefPtr<VTeskObject> document = MakeDocument();
  VMemoryBuffer package;
  ASSERT_TRUE(document->SavePackage(&package, kZipLevel, 0));
  std::string good(package.GetBytes());
  // The signature of a local header followed by zeros: it begins like an archive, so looking at
  // the first four bytes is not enough to refuse it.
  std::string damaged = "PK\x03\x04" + std::string(200, '\0');
  // A bomb: the archive claims that its body unpacks to 2 GiB.
  std::string bomb = good;
  // The unpacked size stands at byte 22 of a local header and at byte 24 of a central one.
  constexpr size_t kLocalUnpackedSize = 22, kCentralUnpackedSize = 24;
  for (const char* signature : {"PK\x03\x04", "PK\x01\x02"}) {
    // The third byte tells the two signatures apart: 3 for a local header, 1 for a central one.
    // Both kinds are changed so that they agree on the false size.
    size_t offset = signature[2] == 3 ? kLocalUnpackedSize : kCentralUnpackedSize;
    // Every match is patched and the search resumes just after its signature. The bytes FF FF FF
    // 7F are little-endian for 0x7FFFFFFF, one byte less than 2 GiB.
    for (size_t at = bomb.find(signature); at != std::string::npos; at = bomb.find(signature, at + 4))
      std::memcpy(&bomb[at + offset], "\xFF\xFF\xFF\x7F", 4);
  }
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {{"truncated", good.substr(0, good.size() / 2)},
               {"foreign", "<html><body>not a package</body></html>"},
               {"damaged", damaged},
               {"bomb", bomb},
               {"empty", ""}};
  // One target serves all the cases, so each bad package meets a document that has already refused
  // the ones before it.
  VRefPtr<VTeskObject> target = MakeDocument(VString("<p>Keep me</p>"));
  VString before = OwnHTML(*target);
  for (const Case& c : cases) {
    VError error = VE_OK;
    EXPECT_FALSE(target->LoadPackage(c.bytes.data(), static_cast<VSize>(c.bytes.size()), &error)) << c.what;
    EXPECT_NE(error, VE_OK) << c.what;
    std::vector<VError> errors = TakeErrors();
    // Other errors may come with it, depending on how the bytes are bad, but the import error must
    // be among them.
    EXPECT_NE(std::find(errors.begin(), errors.end(), kErrorImport), errors.end()) << c.what;
    EXPECT_EQ(OwnHTML(*target), before) << c.what;
  }
}

// Loading from nothing fails as any other load does: the caller's out error says so too.
TEST(DocumentIO, ALoadFromNothingReportsTheImportErrorToTheCaller) {
  VRefPtr<VTeskObject> target = MakeDocument(VString("<p>Keep me</p>"));
  const VString before = OwnHTML(*target);
  // The casts choose the overload, since a bare nullptr would fit several pointer types. The
  // memory load also claims 10 bytes, so it is the missing pointer that has to be noticed, not a
  // size of zero.
  const std::function<bool(VError*)> loads[] = {
      [&](VError* error) { return target->LoadPackage(static_cast<const void*>(nullptr), 10, error); },
      [&](VError* error) { return target->LoadPackage(static_cast<VFile*>(nullptr), error); },
      [&](VError* error) { return target->LoadPackage(static_cast<VStream*>(nullptr), error); },
  };
  for (size_t i = 0; i < std::size(loads); ++i) {
    SCOPED_TRACE(i);
    // Starts as success, so a load that fails without writing its error is caught.
    VError error = VE_OK;
    EXPECT_FALSE(loads[i](&error));
    EXPECT_EQ(error, kErrorImport);
    // An exact comparison: one import error and nothing else. It relies on the list having been
    // empty when the round began.
    EXPECT_EQ(TakeErrors(), std::vector<VError>{kErrorImport});
    EXPECT_FALSE(loads[i](nullptr));  // no out error to give
    // Removes the error of the second load, which would otherwise be counted in the next round.
    TakeErrors();
  }
  EXPECT_EQ(OwnHTML(*target), before);
}

// The process-wide serializer, remembering the option that each export hands it.
class OptionRecordingSerializer final : public IDocHTMLParserSerializer {
 public:
  // Mutable because the Serialize overrides that add to it are const.
  mutable std::vector<sLONG> options;

  VRefPtr<VDocText> Parse(const VString& html, sLONG kind, Real dpi, uLONG spanRefMode, bool fullNames,
                          const VFilePath* folder, uLONG flags, const std::vector<VString>* names,
                          const std::vector<VPicture*>* pictures, VError* outError) const override {
    return Real_().Parse(html, kind, dpi, spanRefMode, fullNames, folder, flags, names, pictures, outError);
  }
  VError Serialize(const VDocText& document, VStream& output, sLONG reserved, uLONG flags,
                   sLONG option) const override {
    options.push_back(option);
    // The real serializer gets 0 instead of the option, so the values a test chooses are recorded
    // but cannot change the output. That is what lets two exports with different options be
    // compared.
    return Real_().Serialize(document, output, reserved, flags, 0);
  }
  VError Serialize(const VDocText& document, VString& outHTML, sLONG reserved, uLONG flags, sLONG option,
                   const VString* title, std::vector<VString>* urls, std::vector<VPicture*>* pictures) const override {
    options.push_back(option);
    return Real_().Serialize(document, outHTML, reserved, flags, 0, title, urls, pictures);
  }
  VString SerializeSpans(const VString& text, const VTreeTextStyle* styles, const VTextStyle* defaultStyle,
                         bool withReferences, bool withPictureData) const override {
    return Real_().SerializeSpans(text, styles, defaultStyle, withReferences, withPictureData);
  }
  VString SerializeSpans(const VString& text, const VTreeTextStyle* styles, const VTextStyle* defaultStyle,
                         uLONG spanOptions) const override {
    return Real_().SerializeSpans(text, styles, defaultStyle, spanOptions);
  }
  VError ParseCSSValue(eDocProperty property, const VString& css, VTextStyle& ioStyle) const override {
    return Real_().ParseCSSValue(property, css, ioStyle);
  }
  VError ParseCSSValue(eDocProperty property, const VString& css, VDocNode& ioNode) const override {
    return Real_().ParseCSSValue(property, css, ioNode);
  }
  VString Escape(const VString& text, bool forAttribute) const override { return Real_().Escape(text, forAttribute); }
  VRefPtr<VDocText> ConvertToFullFontNames(const VDocText& document) const override {
    return Real_().ConvertToFullFontNames(document);
  }

 private:
  // The shared serializer is fetched for each call, so this class adds only the list of options to
  // what that one does.
  static const VDocHTMLParserSerializer& Real_() { return *VDocHTMLParserSerializer::Get(); }
};

TEST(DocumentIO, BothHTMLExportsHandTheirOptionToTheSerializer) {
  VRefPtr<VTeskObject> document = MakeDocument(VString("<p>Hello</p>"));
  OptionRecordingSerializer serializer;
  VString html;
  ASSERT_TRUE(ExportDocumentHTML(*document, serializer, html, 0, 0, nullptr, 7));
  VBlobWithPtr blob;
  VBlobStream stream(&blob);
  ASSERT_TRUE(ExportDocumentHTML(*document, serializer, stream, 0, 0, nullptr, -3));
  // The two values differ, so the list shows both that each export passed its own option on and
  // that each serialized once, the string export first.
  EXPECT_EQ(serializer.options, (std::vector<sLONG>{7, -3}));
  // Both wrote the same document.
  EXPECT_EQ(std::string(blob.GetBytes()), html.ToUTF8());
}

TEST(DocumentIO, AFailedSaveNeverHarmsTheOldFile) {
  std::string path = (std::filesystem::temp_directory_path() / "tesk-failed-save.tesk").string();
  VRefPtr<VTeskObject> old = MakeDocument(VString("<p>Old</p>"));
  VFile file{VFilePath(VString::FromUTF8(path))};
  ASSERT_TRUE(old->SavePackage(&file, kZipLevel, 0));
  // The bytes that each failed save below must leave in place.
  std::string oldBytes = ReadFile(path);
  VRefPtr<VTeskObject> document = MakeDocument();
  // Fails the first call, then the second and so on, one per attempt. The loop ends at the first
  // save that succeeds, when n has passed the number of calls a save makes: with 5 calls, that is
  // the sixth round.
  for (int n = 1;; ++n) {
    VFileReplacer::FailNthCallForTesting(n);
    bool saved = document->SavePackage(&file, kZipLevel, 0);
    // Switched off before anything is checked, so the setting cannot outlast the save it was meant
    // for.
    VFileReplacer::FailNthCallForTesting(0);
    std::vector<VError> errors = TakeErrors();
    if (saved) break;  // every call has been failed once
    EXPECT_NE(std::find(errors.begin(), errors.end(), kErrorExport), errors.end()) << n;
    EXPECT_EQ(ReadFile(path), oldBytes) << n;
    // Bounds a loop that has no condition of its own: a save that keeps failing ends the test here
    // instead of running forever.
    ASSERT_LT(n, 100);
  }
  // The new content differs from the old, so this proves that the last save really replaced the
  // file and did not merely report success.
  EXPECT_NE(ReadFile(path), oldBytes);
  std::filesystem::remove(path);
}

// A package opened from a file reads the pictures it links from its own folder, and a
// package from memory from nowhere.
TEST(DocumentIO, APackageFileReadsItsLinkedPicturesBesideIt) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tesk-linked-package";
  std::filesystem::create_directories(folder);
  std::ofstream((folder / "dot.png").string(), std::ios::binary) << VBase64Decode(kDotPNG);
  const std::string path = (folder / "linked.tesk").string();
  VFile file{VFilePath(VString::FromUTF8(path))};
  // The picture is named without a folder, so finding it depends on the folder the document knows.
  VRefPtr<VTeskObject> linking = MakeDocument(VString("<p><img src=\"dot.png\"></p>"));
  ASSERT_TRUE(linking->SavePackage(&file, kZipLevel, 0));

  // Asks for the picture the way a document's own folder would resolve it, through a copy taken
  // from the document, and gives back an empty reference when it is not found.
  auto linkedPicture = [](VTeskObject& document) {
    VRefPtr<VDocText> copy = document.GetDocumentInterface()->CreateDocument(0, -1);
    return VDocImagePictureDataManager::Get()->Retain(VString("dot.png"), copy->GetPictureFolder());
  };
  VRefPtr<VTeskObject> opened = VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr));
  VError error = 1;
  ASSERT_TRUE(opened->LoadPackage(&file, &error));
  EXPECT_EQ(error, VE_OK);
  EXPECT_TRUE(linkedPicture(*opened));

  const std::string bytes = ReadFile(path);
  VRefPtr<VTeskObject> fromMemory = VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr));
  ASSERT_TRUE(fromMemory->LoadPackage(bytes.data(), static_cast<VSize>(bytes.size()), &error));
  // The same bytes as in the file, and dot.png is still on the disk, so the one thing missing is a
  // folder to look in. The clean-up must therefore come after this check.
  EXPECT_FALSE(linkedPicture(*fromMemory));
  std::filesystem::remove_all(folder);
}

TEST(DocumentIO, StoredObjectsKeepTheHostsOwnProperties) {
  VRefPtr<VTeskObject> document = MakeDocument();
  VMemoryBuffer buffer;
  ASSERT_EQ(document->IJSON_WriteToBuffer(buffer, nullptr), kJSONStatusDone);
  uLONG8 size = 0;
  // Stops the test before the copy below could read past the end of a shorter buffer.
  ASSERT_GT(buffer.GetDataSize(), 8);
  std::memcpy(&size, buffer.GetDataPtr(), 8);
  // The buffer opens with an 8-byte size that does not count itself: a size of 100 stands in a
  // buffer of 108 bytes.
  EXPECT_EQ(size + 8, static_cast<uLONG8>(buffer.GetDataSize()));

  auto stored = MakeRef<VJSONObject>();
  stored->SetProperty("author", VJSONValue("from the host"));  // an attribute name: not kept
  stored->SetProperty("backgroundSizeH", VJSONValue(3));       // retired
  // Neither an attribute name nor retired, so this is the one property of the three that has to
  // survive.
  stored->SetProperty("invoice", VJSONValue(42));
  InitAttributeMaps();
  auto restored = VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr));
  // The load takes the content without its size, so the pointer moves past the first 8 bytes and
  // the size is handed over separately.
  const char* bytes = static_cast<const char*>(buffer.GetDataPtr()) + 8;
  EXPECT_EQ(restored->LoadFromStoredObject(stored.Get(), bytes, static_cast<VSize>(size)), VE_OK);
  // The load empties the object it is given, taking out the properties it drops as well as the one
  // it keeps.
  EXPECT_TRUE(stored->IsEmpty());
  std::vector<VString> names;
  restored->IJSON_GetPropertyNames(names);
  // The host's property is listed first and the document's title follows it. The two dropped names
  // would show up here if they had been placed ahead of the title.
  EXPECT_EQ(names.front().ToUTF8(), "invoice");
  EXPECT_EQ(names[1].ToUTF8(), "title");
  EXPECT_EQ(TextOf(*restored).ToUTF8(), TextOf(*document).ToUTF8());

  auto failed = VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr));
  EXPECT_EQ(failed->LoadFromStoredObject(nullptr, "garbage", 7), kToolboxErrorBadFormat);
  // Empties the list, so the error of this deliberate failure does not linger after the test.
  TakeErrors();
}

// The tour holds every kind of node: sections, headers and footers, floating pictures and
// text boxes, tables, lists, bookmarks and expressions.
VRefPtr<VTeskObject> OpenTour() {
  InitAttributeMaps();
  std::string bytes;
  VFile(VFilePath(VString(TESK_SOURCE_DIR "/samples/tour.html"))).ReadAll(bytes);
  // The bytes alone do not say where they came from, so the parser is told the folder against
  // which the tour's relative names are to be read.
  VFilePath folder = VFilePath::Folder(VString(TESK_SOURCE_DIR "/samples/"));
  VRefPtr<VDocText> parsed =
      VDocHTMLParserSerializer::Get()->Parse(VDocHTMLParserSerializer::DecodeHTMLBytes(bytes), kHTMLInputDocument,
                                             kCSSDefaultDPI, 0, true, &folder, kHTMLParseDocument);
  EXPECT_TRUE(parsed);
  return VRefPtr<VTeskObject>::Adopt(new VTeskObject(parsed.Get()));
}

std::vector<std::string> PictureBytes(const VMemoryBuffer& package) {
  PackageContents contents;
  EXPECT_EQ(ReadPackageFromMemory(package.GetDataPtr(), package.GetDataSize(), contents), VE_OK);
  std::vector<std::string> bytes;
  for (VPicture* picture : contents.pictures) {
    VRefPtr<VPictureData> data = picture->RetainNthPictData(1);
    // A picture without data still adds an empty string, so the positions in two lists keep
    // matching. The bytes are copied because the pictures are freed before the list is returned.
    bytes.push_back(data ? std::string(data->GetBytes()) : std::string());
  }
  DeletePictures(contents.pictures);
  return bytes;
}

TEST(DocumentIO, TheTourSurvivesEveryRoundTrip) {
  VRefPtr<VTeskObject> tour = OpenTour();
  VString html = OwnHTML(*tour);
  VMemoryBuffer package;
  ASSERT_TRUE(tour->SavePackage(&package, kZipLevel, 0));

  auto fromPackage = VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr));
  ASSERT_TRUE(fromPackage->LoadPackage(package.GetDataPtr(), package.GetDataSize(), nullptr));
  EXPECT_EQ(OwnHTML(*fromPackage).ToUTF8(), html.ToUTF8());
  VMemoryBuffer again;
  ASSERT_TRUE(fromPackage->SavePackage(&again, kZipLevel, 0));
  // Compares the pictures, in order, rather than the raw bytes of the two archives, which are not
  // required to be equal.
  EXPECT_EQ(PictureBytes(again), PictureBytes(package));

  VMemoryBuffer stored;
  ASSERT_EQ(tour->IJSON_WriteToBuffer(stored, nullptr), kJSONStatusDone);
  auto fromStored = VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr));
  const char* bytes = static_cast<const char*>(stored.GetDataPtr()) + 8;
  // No object with host properties is passed this time; the stored bytes alone must bring back the
  // whole document.
  ASSERT_EQ(fromStored->LoadFromStoredObject(nullptr, bytes, stored.GetDataSize() - 8), VE_OK);
  EXPECT_EQ(OwnHTML(*fromStored).ToUTF8(), html.ToUTF8());

  auto fromHTML = VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr));
  ASSERT_TRUE(fromHTML->ImportHTML(html));
  EXPECT_EQ(OwnHTML(*fromHTML).ToUTF8(), html.ToUTF8());
}

TEST(DocumentIO, TheTourIsSavedUnderItsOwnTitle) {
  VRefPtr<VTeskObject> tour = OpenTour();
  VMemoryBuffer package;
  ASSERT_TRUE(tour->SavePackage(&package, kZipLevel, 0));
  PackageContents contents;
  ASSERT_EQ(ReadPackageFromMemory(package.GetDataPtr(), package.GetDataSize(), contents), VE_OK);
  DeletePictures(contents.pictures);
  EXPECT_NE(contents.html.ToUTF8().find("<title>A tour of Tesk</title>"), std::string::npos);
  // A package of a document without a title holds the default name, which it does not take.
  VRefPtr<VTeskObject> untitled = MakeDocument(VString("<p>x</p>"));
  VMemoryBuffer unnamed;
  ASSERT_TRUE(untitled->SavePackage(&unnamed, kZipLevel, 0));
  auto loaded = VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr));
  ASSERT_TRUE(loaded->LoadPackage(unnamed.GetDataPtr(), unnamed.GetDataSize(), nullptr));
  // Had the load taken the default name as a title, it would appear in this export and not in that
  // of the untitled document.
  EXPECT_EQ(OwnHTML(*loaded), OwnHTML(*untitled));
}

TEST(DocumentIO, IdsOfImportedHTMLNameElementsAndAreExportedAgain) {
  VRefPtr<VTeskObject> document = MakeDocument(VString("<p>x</p>"));
  // The ids are unquoted and the link is in single quotes, while the export is searched for double
  // quotes: the attributes are written anew, not copied from the input.
  ASSERT_TRUE(document->ImportHTML(VString("<h1 id=top>Title</h1><p id=intro>Intro <a href='#top'>up</a></p>")));
  // Only the id is given and the kind is left open, so the paragraph kind checked below comes from
  // the element that was found.
  auto intro = Adopt(document->CreateElement(VString("intro"), kKindNone, 0, 0, 0, 0));
  ASSERT_TRUE(intro);
  EXPECT_EQ(intro->GetKind(), kKindParagraph);
  VString id;
  intro->GetID(id);
  EXPECT_EQ(id, VString("intro"));
  const std::string html = OwnHTML(*document).ToUTF8();
  EXPECT_NE(html.find("id=\"intro\""), std::string::npos) << html;
  EXPECT_NE(html.find("id=\"top\""), std::string::npos) << html;
  EXPECT_NE(html.find("href=\"#top\""), std::string::npos) << html;
  // Written, read and written again, the ids stay as they are.
  auto again = VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr));
  ASSERT_TRUE(again->ImportHTML(OwnHTML(*document)));
  EXPECT_EQ(OwnHTML(*again).ToUTF8(), html);
}

TEST(DocumentIO, HeadersAndFootersAreFoundAndWalked) {
  VRefPtr<VTeskObject> tour = OpenTour();
  VString headerID;
  ASSERT_TRUE(tour->GetHeaderID(headerID, 0, 0));
  auto header = Adopt(tour->CreateElement(headerID, kKindNone, 0, 0, 0, 0));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->GetKind(), kKindContainer);
  EXPECT_FALSE(header->IsInBody());
  // Makes sure there is a paragraph at index 0 before it is asked for.
  ASSERT_GE(header->CountElements(kKindParagraph), 1u);
  auto line = Adopt(header->GetNthElement(kKindParagraph, 0));
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->IsInBody());
  VString container;
  line->GetContainerID(container);
  EXPECT_EQ(container, headerID);
  // A range made from the line lies in the header's text.
  auto range = Adopt(line->CreateRange(0, 4, kKindNone, false));
  ASSERT_TRUE(range);
  EXPECT_FALSE(range->IsInBody());
  VString again;
  // Asked from a line inside the header, the answer is still the id of that header.
  EXPECT_TRUE(line->GetHeaderID(again, 0, 0));
  EXPECT_EQ(again, headerID);
  VString footerID;
  EXPECT_TRUE(tour->GetFooterID(footerID, 1, kPAGE_SECTION_ALL));
  EXPECT_NE(footerID, headerID);
}

TEST(DocumentIO, PackagesGoThroughStreams) {
  VRefPtr<VTeskObject> document = MakeDocument();
  VBlobWithPtr blob;
  VBlobStream out(&blob);
  ASSERT_TRUE(document->SavePackage(&out, kZipLevel, 0));
  EXPECT_FALSE(out.IsWriting());  // closed again: it was not open before
  ASSERT_GT(blob.GetSize(), 0);

  // Tells whether the caller opened the stream before the load; the load must leave it in the
  // state it found.
  struct Case {
    bool openBefore;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    // Each case reads the same blob through a fresh stream, so the first load cannot affect where
    // the second one starts.
    VBlobStream in(&blob);
    if (c.openBefore) {
      ASSERT_EQ(in.OpenReading(), VE_OK);
    }
    auto loaded = VRefPtr<VTeskObject>::Adopt(new VTeskObject(nullptr));
    VError error = 1;
    bool ok = loaded->LoadPackage(&in, &error);
    EXPECT_TRUE(ok) << c.openBefore;
    EXPECT_EQ(error, VE_OK);
    EXPECT_EQ(in.IsReading(), c.openBefore);  // a stream the load opened is closed again
    EXPECT_EQ(TextOf(*loaded), TextOf(*document));
    // The load leaves a stream that was already open to its owner, so the test closes it.
    if (c.openBefore) in.CloseReading();
  }
}

TEST(DocumentIO, ALoadInsideAnAccessKeepsItsInterface) {
  VRefPtr<VTeskObject> source = MakeDocument(VString("<p>New content</p>"));
  VMemoryBuffer package;
  ASSERT_TRUE(source->SavePackage(&package, kZipLevel, 0));
  VRefPtr<VTeskObject> document = MakeDocument(VString("<p>Old</p>"));
  // The access stays open across the load, so the content is replaced while this pointer is in
  // use.
  IDocText* text = document->BeginDocumentAccess(false, false);
  ASSERT_TRUE(document->LoadPackage(package.GetDataPtr(), package.GetDataSize(), nullptr));
  VString shown;
  text->GetText(shown, 0, -1);  // the interface opened before still stands for the content
  // Ends the access after the last use of the pointer; the check that follows reads the document
  // through a new path.
  document->EndDocumentAccess();
  EXPECT_EQ(shown.ToUTF8(), "New content");
  EXPECT_EQ(TextOf(*document).ToUTF8(), "New content");
}

// A host that counts what it is asked and notes whether it was given the variables of the
// document it computes for.
class CountingHost : public ISpanTextRefDelegate {
 public:
  int asked = 0;
  // Starts true and is only ever combined with "and", so one call without variables turns it false
  // for good. It would also stay true if nothing were asked, which is why the tests of the count
  // matter.
  bool givenVariables = true;
  void NormalizeExpression(VString&, void*, bool, bool) override {}
  bool EvaluateExpression(VSpanTextRef*, const VString&, VString& outResult, const VString&, void*,
                          VCacheOstrelVariables* variables, VObject**) override {
    ++asked;
    givenVariables = givenVariables && variables && variables->GetDocument();
    outResult = "Ann";
    return true;
  }
  bool FollowLink(bool, const VString&, void*, VCacheOstrelVariables*) override { return false; }
  bool TokenizedCodeToText(const void*, VSize, VString&) override { return false; }
  bool GetWordField(VString&, void*) override { return false; }
  bool ConvertLegacyText(const char*, VSize, VString&) override { return false; }
};

TEST(DocumentIO, ExportsHaveTheHostComputeEachExpressionOnceWithTheCopysVariables) {
  VRefPtr<VTeskObject> document = MakeDocument(VString("<p>Dear customer</p>"));
  {
    VTreeTextStyle styles(9);
    std::vector<VTextStyle> runs(1);
    // "Dear ?" has six characters, so the range from 5 to 6 covers just the question mark that
    // stands in for the result.
    runs[0].SetRange(5, 6);
    runs[0].SetSpanRef(std::make_unique<VSpanTextRef>(kSpanTextRefExpression, "customer", "?"));
    styles.BuildCascadingStylesFromSequentialStyles(runs, true);
    IDocText* text = document->BeginDocumentAccess(false, false);
    ASSERT_NE(text, nullptr);
    text->SetText(VString("Dear ?"), &styles, 0, -1, true, false, false);
    document->EndDocumentAccess();
  }
  CountingHost host;
  ISpanTextRefDelegate* previous = GetSpanTextRefDelegate();
  // The delegate is a pointer to a local object. The checks made while it is set are EXPECTs,
  // because an ASSERT would leave the test early with the pointer still set.
  SetSpanTextRefDelegate(&host);
  int languageContext = 0;
  // Any address that is not null will do as the context, since this host never looks at it.
  auto* context = reinterpret_cast<VDBLanguageContext*>(&languageContext);
  VMemoryBuffer docx;
  EXPECT_TRUE(document->ExportDocx(&docx, kZipLevel, 0, context));
  EXPECT_EQ(host.asked, 1);  // the export writes what the evaluation of its copy computed
  VString html;
  constexpr sLONG kEvaluateExpressions = 0x2;
  EXPECT_TRUE(document->ExportHTML(html, 0, kEvaluateExpressions, context, 0));
  // The total is now two: this export asks once as well, and does not reuse what was computed for
  // the copy made by the first one.
  EXPECT_EQ(host.asked, 2);
  SetSpanTextRefDelegate(previous);
  EXPECT_TRUE(host.givenVariables);
}

}  // namespace
}  // namespace nubo::testing
