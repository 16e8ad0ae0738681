/*
 * Converts the toolbox's scrap to Qt's MIME data and back, then uses the two converters to mirror
 * the public scrap and the system clipboard. Both directions walk the same tables of kinds, so
 * what one side writes the other finds again. The change count recorded at the end of each
 * transfer tells whether the scrap has anything new to publish, and a flag stops a publication
 * from being read straight back.
 */
#include "host/edit/QtScrap.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QUrl>

#include <array>

#include "host/edit/QtEvents.h"

namespace nubo::host {

namespace {

// Kinds that go across as bytes, under their own names. Plain text and file lists have Qt's
// own accessors.
const std::array<const VString*, 6> kByteKinds{&SCRAP_KIND_TEXT_RTF, &SCRAP_KIND_XHTMLOstrel, &SCRAP_KIND_SPAN,
                                               &SCRAP_KIND_SPAN_EXT, &SCRAP_KIND_OQV,         &SCRAP_KIND_HTML};

QString MimeName(const VString& kind) { return ToQString(kind); }

// Pictures travel as their encoded bytes under their own type; other programs read these.
struct PictureType {
  const VString* codec;
  const char* mime;
};
// The order is the preference on the way in: when PNG and JPEG are both offered, JPEG is tried
// only if the PNG does not decode.
const std::array<PictureType, 3> kPictureTypes{{
    {&sCodec_png, "image/png"},
    {&sCodec_jpg, "image/jpeg"},
    {&sCodec_gif, "image/gif"},
}};

void PutPictureData(const VScrap& scrap, QMimeData& data) {
  const VRefPtr<VPictureData> picture = scrap.GetPicture();
  if (!picture || picture->GetBytes().empty()) return;
  for (const PictureType& type : kPictureTypes) {
    if (!picture->IsKind(*type.codec)) continue;
    const std::string_view bytes = picture->GetBytes();
    // QByteArray copies the bytes here, so the MIME data may outlive the picture.
    data.setData(QString::fromLatin1(type.mime), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
}

// The first picture type offered that decodes; a damaged one is left out.
void TakePictureData(const QMimeData& data, VScrap& scrap) {
  for (const PictureType& type : kPictureTypes) {
    const QString name = QString::fromLatin1(type.mime);
    if (!data.hasFormat(name)) continue;
    const QByteArray bytes = data.data(name);
    if (VRefPtr<VPictureData> picture =
            VPictureData::CreateFromBytes(std::string(bytes.constData(), static_cast<size_t>(bytes.size())))) {
      scrap.PutPicture(*picture);
      return;
    }
  }
}

}  // namespace

std::unique_ptr<QMimeData> MimeDataFromScrap(const VScrap& scrap) {
  auto data = std::make_unique<QMimeData>();
  // Other programs here end lines with line feeds.
  if (VString text; scrap.GetText(text)) data->setText(ToQString(text).replace(u'\r', u'\n'));
  for (const VString* kind : kByteKinds) {
    if (std::string bytes; scrap.GetData(*kind, bytes))
      data->setData(MimeName(*kind), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  PutPictureData(scrap, *data);
  if (std::vector<VString> paths; scrap.GetFilePaths(paths)) {
    QList<QUrl> urls;
    for (const VString& path : paths) urls.push_back(QUrl::fromLocalFile(ToQString(path)));
    data->setUrls(urls);
  }
  return data;
}

void FillScrapFromMimeData(const QMimeData& data, VScrap& scrap) {
  scrap.Clear();
  if (data.hasText()) scrap.PutText(FromQString(data.text()), eCRM_NONE);
  for (const VString* kind : kByteKinds) {
    const QString name = MimeName(*kind);
    if (!data.hasFormat(name)) continue;
    const QByteArray bytes = data.data(name);
    scrap.PutData(*kind, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  }
  if (data.hasUrls()) {
    std::vector<VString> paths;
    for (const QUrl& url : data.urls()) {
      if (url.isLocalFile()) paths.push_back(FromQString(url.toLocalFile()));
    }
    if (!paths.empty()) scrap.PutFilePaths(paths);
  }
  TakePictureData(data, scrap);
}

ClipboardSync::ClipboardSync() {
  fConnection = QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, [this] {
    if (!fPublishing) TakeClipboard();
  });
  TakeClipboard();
}

// The lambda holds `this` and was connected without a context object, so Qt would not end the
// connection by itself and a later clipboard change would call into a destroyed object.
ClipboardSync::~ClipboardSync() { QObject::disconnect(fConnection); }

void ClipboardSync::PublishIfChanged() {
  VScrap& scrap = VScrap::GetPublicScrap();
  if (scrap.GetChangeCount() == fSyncedCount) return;
  // A dataChanged signal raised inside setMimeData would otherwise clear the scrap and refill it
  // from its own copy.
  fPublishing = true;
  // The clipboard takes ownership of the MIME data, hence release().
  QApplication::clipboard()->setMimeData(MimeDataFromScrap(scrap).release());
  fPublishing = false;
  fSyncedCount = scrap.GetChangeCount();
}

void ClipboardSync::TakeClipboard() {
  VScrap& scrap = VScrap::GetPublicScrap();
  if (const QMimeData* data = QApplication::clipboard()->mimeData()) {
    FillScrapFromMimeData(*data, scrap);
  } else {
    scrap.Clear();
  }
  // Read after the fill, so that changes made here count as in step; otherwise PublishIfChanged
  // would send another program's copy back to the clipboard as ours.
  fSyncedCount = scrap.GetChangeCount();
}

}  // namespace nubo::host
