/*
 * Builds the editor window's menus and carries out their commands on a document and the view that
 * shows it. New and opened documents both come in through ShowDocument, which makes a view, hands
 * it to the view widget and then takes the document over; fView points to the view the widget
 * holds. The widget's change listener calls UpdateTitleAndMenus, which runs the closures in
 * fMenuUpdaters to set the checks and enabled states. Unsaved changes show as a difference between
 * the view's change counter and the one MarkSaved kept, and both Open and closing ask about them
 * first.
 */
#include "host/edit/EditWindow.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <optional>

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "host/edit/QtEvents.h"
#include "host/edit/QtScrap.h"
#include "toolbox/core/VAlert.h"
#include "toolbox/core/VFile.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/layout/IDocText.h"

namespace nubo::host {

namespace {

constexpr int kDefaultWidth = 1000;
constexpr int kDefaultHeight = 800;
constexpr GReal kZoomStep = 1.25;
constexpr uLONG kViewProperties = VStyledTextEditView::kPropertyHorizontalScrollBar |
                                  VStyledTextEditView::kPropertyVerticalScrollBar |
                                  VStyledTextEditView::kPropertyTypingStyle;

// The ";;" parts the entries, which AskForSavePath splits again. The order within an entry matters
// too: FilterExtension takes its first extension, so a bare name saved as a web page becomes
// .html, not .htm.
const QString kDocumentFilter = QStringLiteral("Tesk documents (*.tesk);;Web pages (*.html *.htm)");
// Legacy documents have no extension of their own: they open from "All files".
const QString kOpenFilter = QStringLiteral("Tesk documents and web pages (*.tesk *.html *.htm);;All files (*)");
const QString kExportFilter = QStringLiteral(".docx documents (*.docx);;Web pages (*.html)");

struct PageModeItem {
  const char* text;
  sLONG mode;
};
constexpr PageModeItem kPageModes[] = {
    {"&Draft", kLayoutPageModeDraft},
    {"&Page", kLayoutPageModePage},
    {"&Embedded", kLayoutPageModeEmbedded},
};

// Ctrl+S writes these in place; any other file is saved under a new name.
bool SavesInPlace(const QString& path) {
  // The last suffix counts, in either case: "A.HTML" is saved in place, "a.tesk.bak" is not.
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == u"tesk" || suffix == u"html" || suffix == u"htm";
}

// The first extension a filter names, with its dot: ".tesk" for "Tesk documents (*.tesk)".
QString FilterExtension(const QString& filter, const char* fallback) {
  // "Web pages (*.html *.htm)" is cut after the star to ".html *.htm)", and up to the first space
  // to ".html". A lone extension keeps the closing bracket, ".tesk)", which is removed at the end.
  // "All files (*)" has no "*." and gives the fallback.
  const qsizetype star = filter.indexOf(u"*.");
  QString extension = star < 0 ? QString::fromLatin1(fallback) : filter.mid(star + 1).section(u' ', 0, 0);
  return extension.remove(u')');
}

// A name the user typed without an extension gets the one of the filter chosen.
QString WithExtension(const QString& path, const QString& filter, const char* fallback) {
  // "notes" becomes "notes.tesk", but "notes.txt" stays as typed, whatever the filter. Callers
  // therefore still have to check the extension of the path they get.
  if (!QFileInfo(path).suffix().isEmpty()) return path;
  return path + FilterExtension(filter, fallback);
}

// The name a save dialog proposes for a filter: the file's own name with the filter's
// extension in place of its own (a legacy document's too, which is no kind Tesk saves).
QString NameForFilter(const QString& path, const QString& filter, const char* fallback) {
  const QFileInfo file(path);
  // A name that already fits stays whole: "page.htm" is kept under the web page filter, though
  // ".html" is that filter's first extension.
  if (!file.suffix().isEmpty() && filter.contains(u"*."_qs + file.suffix(), Qt::CaseInsensitive)) return path;
  // completeBaseName drops the last suffix alone, so "a.b.docx" under the Tesk filter becomes
  // "a.b.tesk".
  const QString stem = file.suffix().isEmpty() ? file.fileName() : file.completeBaseName();
  return QFileInfo(file.dir(), stem + FilterExtension(filter, fallback)).filePath();
}

// A face that the Format menu turns on and off: what the view reports of it, and the
// style flag that sets it.
struct Face {
  // This bit serves twice in IsFaceOn: it asks GetCharacterFormat for the face, and it is then
  // tested in the mask that comes back.
  uLONG format;  // VTeskView::eCharacterFormat
  // Three-valued: kStyleFlagUnset where the style says nothing of the face, otherwise 1 for on.
  sBYTE (VTextStyle::*get)() const;
  void (VTextStyle::*set)(sLONG);
};
constexpr Face kBoldFace{VTeskView::kFormatBold, &VTextStyle::GetBold, &VTextStyle::SetBold};
constexpr Face kItalicFace{VTeskView::kFormatItalic, &VTextStyle::GetItalic, &VTextStyle::SetItalic};
constexpr Face kUnderlineFace{VTeskView::kFormatUnderline, &VTextStyle::GetUnderline, &VTextStyle::SetUnderline};

// Whether the face is on over the whole selection, as it shows (from style sheets too), or at
// a collapsed caret for the text typed next.
bool IsFaceOn(const VTeskView& view, const Face& face) {
  // At a caret the typing style decides, but only if it sets this face. An unset flag falls
  // through to the format of the text around, so bold chosen for typing does not hide that the
  // text is italic.
  if (const VTextStyle* typing = view.IsSelectionEmpty() ? view.GetTypingStyle() : nullptr) {
    if ((typing->*face.get)() != kStyleFlagUnset) return (typing->*face.get)() == 1;
  }
  sLONG start = 0;
  sLONG end = 0;
  view.GetSelection(start, end);
  VString font;
  double size = 0;
  bool bold = false, italic = false, underline = false, strikeout = false;
  uLONG color = 0, backColor = 0;
  sLONG justification = 0;
  // The result holds a bit for a face that differs within the range. With half the selection bold
  // the bold bit is set, the answer is false whatever `bold` says, and ToggleFace makes all of it
  // bold.
  const uLONG mixed = view.GetCharacterFormat(font, size, bold, italic, underline, strikeout, color, backColor,
                                              justification, face.format, start, end);
  const bool on = face.format == VTeskView::kFormatBold     ? bold
                  : face.format == VTeskView::kFormatItalic ? italic
                                                            : underline;
  return on && (mixed & face.format) == 0;
}

// What the Format menu's checks depend on.
struct FaceQuery {
  // Two queries that compare equal must lead to the same checks, so anything new that IsFaceOn
  // comes to depend on has to be added here and to operator==; otherwise the menu keeps stale
  // checks.
  sLONG start = 0, end = 0, changes = 0;
  // Compared by address, and not followed: it tells two views apart whose selection and change
  // counter happen to agree, as they may just after another document is opened.
  const IDocText* text = nullptr;
  // Bold, italic and underline, in that order. They are part of the query because turning a face
  // on at a caret can change the typing style while the selection stays where it is.
  sBYTE typing[3] = {kStyleFlagUnset, kStyleFlagUnset, kStyleFlagUnset};
  static FaceQuery Of(const VTeskView& view) {
    FaceQuery query;
    view.GetSelection(query.start, query.end);
    query.changes = view.GetChangeCounter();
    query.text = view.GetTextLayout();
    if (const VTextStyle* typing = view.GetTypingStyle()) {
      query.typing[0] = typing->GetBold();
      query.typing[1] = typing->GetItalic();
      query.typing[2] = typing->GetUnderline();
    }
    return query;
  }
  bool operator==(const FaceQuery& other) const {
    return start == other.start && end == other.end && changes == other.changes && text == other.text &&
           std::equal(std::begin(typing), std::end(typing), std::begin(other.typing));
  }
};

// Turns the face off where it is on all over the selection, else on.
void ToggleFace(VTeskView& view, const Face& face) {
  sLONG start = 0;
  sLONG end = 0;
  view.GetSelection(start, end);
  // A fresh style with one flag set: the change names this face and no other, so the rest of the
  // selection's formatting is not spelled out here.
  VTextStyle change;
  (change.*face.set)(IsFaceOn(view, face) ? 0 : 1);
  change.SetRange(start, end);
  view.ApplyStyle(change);
}

}  // namespace

EditWindow::EditWindow(CTesk& tesk, void* hostContext)
    : fTesk(tesk), fHostContext(hostContext), fViewWidget(new ViewWidget(this)) {
  // The main window takes ownership of its central widget, so fViewWidget is not deleted in this
  // class.
  setCentralWidget(fViewWidget);
  resize(kDefaultWidth, kDefaultHeight);
  fViewWidget->SetChangeListener([this] { UpdateTitleAndMenus(); });
  BuildMenus();
  // No view exists yet. This first run gives the title "Untitled - Tesk", disables Undo and Redo
  // and clears the checks, until NewDocument or OpenFile brings a document in.
  UpdateTitleAndMenus();
}

EditWindow::~EditWindow() {
  // The view goes before the document it shows, and the window hears nothing more of it.
  fViewWidget->SetChangeListener(nullptr);
  // The widget owns the view, so this pointer is cleared before the view goes. The document is a
  // member and is destroyed after this body has run, which keeps it alive while the view is taken
  // down.
  fView = nullptr;
  fViewWidget->SetView(nullptr);
}

// ---- Documents and views ----

bool EditWindow::ShowDocument(HostDocument document, const QString& path) {
  if (!document) return false;
  // Made before the shown one goes, so that a failure leaves the window as it was.
  std::unique_ptr<VTeskView> view =
      ShowInNewView(fTesk, *document.document, fViewWidget->GetWindowFrame(), VRect(), kViewProperties, fHostContext);
  if (!view) return false;
  // From here nothing returns false: the checks that can fail are above, and the steps below
  // replace the shown document.
  fView = view.get();
  // The rulers are how the window shows, not an edit to undo.
  fView->SetRulerStatus(kDocRulerBoth);
  // Must follow SetRulerStatus, or the first Undo in a fresh window could take the rulers away.
  fView->ClearUndoHistory();
  // A document opens at its start.
  fView->SelectRange(0, 0);
  fView->_ResetVirtualAlign();
  // The view that goes detaches the document it showed.
  fViewWidget->SetView(std::move(view));
  // The old document is released by this assignment, so it has to come after SetView, when the old
  // view has let go of it.
  fDocument = std::move(document);
  fPath = path;
  // A new document has no file whose markup could be lost, so it counts as Tesk's own and Save
  // does not ask about rewriting.
  fWrittenByTesk = path.isEmpty() || IsWrittenByTesk(FromQString(path));
  // Reads the counter through the view widget, so it must come after SetView. Taken here, the
  // ruler and caret set-up above does not count as an unsaved change.
  MarkSaved();
  fViewWidget->setFocus();
  UpdateTitleAndMenus();
  return true;
}

// The member pointer picks the kind of break, so the three Insert commands share one way of
// reading the selection and opening and closing document access.
void EditWindow::InsertBreak(void (IDocText::*insert)(sLONG, sLONG)) {
  if (!fView) return;
  sLONG start = 0;
  sLONG end = 0;
  fView->GetSelection(start, end);
  if (IDocText* text = fDocument.document->BeginDocumentAccess(false, true)) (text->*insert)(start, end);
  fDocument.document->EndDocumentAccess();
}

void EditWindow::NewDocument() {
  // The qualified name is needed: inside the class, plain NewDocument means this method. The empty
  // path gives the title "Untitled" and makes the first Save ask for a name.
  if (!ShowDocument(host::NewDocument(fTesk, fHostContext), QString()))
    ShowAlert(tr("A new document could not be made."), ToQString(TakeErrorMessages()));
}

bool EditWindow::OpenFile(const QString& path) {
  std::vector<VString> warnings;
  HostDocument opened = OpenDocument(fTesk, FromQString(path), fHostContext, &warnings);
  // What the import could not take in (linked pictures and style sheets) is named as `tesk` names it.
  for (const VString& warning : warnings)
    std::cerr << "tesk-edit: " << path.toStdString() << ": " << warning.ToUTF8() << "\n";
  // Both failures end in the same alert. ShowDocument swaps nothing until its own view is made, so
  // the document shown before stays, with its path and its unsaved changes.
  if (!opened || !ShowDocument(std::move(opened), path)) {
    ShowAlert(tr("\"%1\" could not be opened.").arg(QFileInfo(path).fileName()),
              ToQString(TakeOpenFailureMessage(FromQString(path))));
    return false;
  }
  return true;
}

// ---- Saving ----

bool EditWindow::IsModified() const {
  const VStyledTextEditView* view = fViewWidget->GetView();
  // The test is for a different counter, not a greater one. A window without a view has nothing to
  // save and is not modified.
  return view && view->GetChangeCounter() != fSavedChangeCounter;
}

void EditWindow::MarkSaved() {
  const VStyledTextEditView* view = fViewWidget->GetView();
  fSavedChangeCounter = view ? view->GetChangeCounter() : 0;
}

bool EditWindow::SaveTo(const QString& path, bool becomesTheFile) {
  // The window's state is touched only after the write succeeded; on failure the path, the saved
  // counter and the star in the title stay as they were.
  if (!fDocument || !SaveDocument(*fDocument.document, FromQString(path), fHostContext)) {
    ShowAlert(tr("\"%1\" could not be saved.").arg(QFileInfo(path).fileName()), ToQString(TakeErrorMessages()));
    return false;
  }
  // An export passes false: the document keeps its own path and its star, since the file just
  // written does not stand in for it. After a save the file is Tesk's own, so the next Save over
  // it does not ask.
  if (becomesTheFile) {
    fPath = path;
    fWrittenByTesk = true;
    MarkSaved();
  }
  UpdateTitleAndMenus();
  return true;
}

bool EditWindow::Save() {
  // An opened legacy file or a .docx goes to Save As here, so it is not overwritten in a form its
  // name does not announce.
  if (fPath.isEmpty() || !SavesInPlace(fPath)) return SaveAs();
  if (!fWrittenByTesk) {
    // A file of another program: saving over it keeps the document, not the file's own markup.
    QMessageBox box(QMessageBox::Warning, tr("Tesk"),
                    tr("\"%1\" was not written by Tesk.").arg(QFileInfo(fPath).fileName()), QMessageBox::NoButton,
                    this);
    box.setInformativeText(
        tr("Saving rewrites it as Tesk's own HTML: what the document holds is kept, the file's own markup is not."));
    QPushButton* rewrite = box.addButton(tr("&Rewrite"), QMessageBox::DestructiveRole);
    QPushButton* saveAs = box.addButton(tr("Save &As…"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    // Enter picks Save As, which leaves the file's own markup alone; rewriting takes a deliberate
    // choice.
    box.setDefaultButton(saveAs);
    box.exec();
    if (box.clickedButton() == saveAs) return SaveAs();
    // Cancel and closing the box both end here. The false result also stops ConfirmDiscard, so the
    // window does not close on unsaved changes.
    if (box.clickedButton() != rewrite) return false;
  }
  return SaveTo(fPath, true);
}

QString EditWindow::AskForSavePath(const QString& title, const QString& filters, const QString& proposed,
                                   const char* fallback) {
  QFileDialog dialog(this, title, QString(), filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The filter of the file's own kind comes first, and the name follows the filter chosen.
  const QStringList names = filters.split(u";;"_qs);
  const QString suffix = QFileInfo(proposed).suffix().toLower();
  // Without a match the first entry stands: "Untitled", or a legacy name, is offered under the
  // first filter, ".tesk" when saving and ".docx" when exporting.
  QString filter = names.front();
  for (const QString& name : names)
    if (!suffix.isEmpty() && name.contains(u"*."_qs + suffix)) filter = name;
  dialog.selectNameFilter(filter);
  dialog.selectFile(NameForFilter(proposed, filter, fallback));
  // The lambda holds the dialog by reference, which is sound because the dialog is also the sender
  // and context, and the connection ends with it.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, fallback](const QString& chosen) {
    const QStringList typed = dialog.selectedFiles();
    // Just the file name is set, not the path, so choosing another filter renames the file in the
    // dialog and leaves the folder alone.
    if (!typed.isEmpty()) dialog.selectFile(QFileInfo(NameForFilter(typed.front(), chosen, fallback)).fileName());
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // Covers a name typed by hand, which the filter handler has not seen: "report" under the .docx
  // filter comes back as "report.docx".
  return WithExtension(dialog.selectedFiles().front(), dialog.selectedNameFilter(), fallback);
}

QString EditWindow::ProposedName() const { return fPath.isEmpty() ? QDir::current().filePath(tr("Untitled")) : fPath; }

bool EditWindow::SaveAs() {
  const QString path = AskForSavePath(tr("Save As"), kDocumentFilter, ProposedName(), ".tesk");
  if (path.isEmpty()) return false;
  // The dialog lets any extension through, so "notes.txt" is turned down here, before anything is
  // written.
  if (!SavesInPlace(path)) {
    ShowAlert(tr("A document is saved as .tesk or .html."), tr("Use Export for other formats."));
    return false;
  }
  return SaveTo(path, true);
}

void EditWindow::Export() {
  const QFileInfo shown(ProposedName());
  // The proposal sits beside the document: "/docs/report.tesk" gives "/docs/report.docx", whose
  // suffix also makes AskForSavePath choose the .docx filter.
  const QString path = AskForSavePath(tr("Export"), kExportFilter,
                                      QFileInfo(shown.dir(), shown.completeBaseName() + ".docx").filePath(), ".docx");
  if (path.isEmpty()) return;
  if (!HasKnownOutputExtension(FromQString(path))) {
    ShowAlert(tr("\"%1\" is no format Tesk exports.").arg(QFileInfo(path).suffix()),
              tr("Export writes .docx or .html."));
    return;
  }
  SaveTo(path, false);
}

void EditWindow::Print() {
  if (!fView) return;
  // The range offered counts every page, also those idle time has not made yet.
  fView->GetDocTextLayout()->Layout();
  const sLONG pages = fView->GetDocTextLayout()->GetPageCount();
  // This printer carries the user's choices, the file name and page range, and draws nothing; the
  // PDF itself comes from PrintToPDF.
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QFileInfo shown(fPath.isEmpty() ? tr("Untitled") : fPath);
  // "/docs/report.html" proposes "/docs/report.pdf". An untitled document has a relative name,
  // which absoluteFilePath places in the current folder.
  printer.setOutputFileName(QFileInfo(shown.dir(), shown.completeBaseName() + ".pdf").absoluteFilePath());
  QPrintDialog dialog(&printer, this);
  // Keeps the range valid, 1 to 1, even if no page is counted.
  dialog.setMinMax(1, std::max<int>(pages, 1));
  if (dialog.exec() != QDialog::Accepted) return;
  // The user may have chosen a real printer in the dialog, which changes the output format.
  if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) {
    ShowAlert(tr("Tesk prints to PDF files only."), tr("Choose to print to a file."));
    return;
  }
  const bool range = dialog.printRange() == QAbstractPrintDialog::PageRange;
  // Qt counts pages from 1 and PrintPages from 0: pages 2 to 4 go over as 1 and 3. Without a
  // range, 0 and -1 mean from the first page to the end.
  PrintToPDF(printer.outputFileName(), range ? printer.fromPage() - 1 : 0, range ? printer.toPage() - 1 : -1);
}

bool EditWindow::PrintToPDF(const QString& path, sLONG first, sLONG last) {
  // No view means no context either, so the chain below stops at its first test and the alert is
  // shown.
  VRefPtr<VGraphicContext> printer = fView ? VGraphicContext::CreatePrintingGraphicContext() : nullptr;
  std::string pdf;
  // The order protects the target: pages are drawn and the PDF is finished in memory first, and
  // the file is written last. A failure in drawing or finishing leaves an existing file untouched.
  const bool printed = printer && fView->PrintPages(*printer, first, last) && printer->FinishPrinting(pdf) == VE_OK &&
                       VFile(VFilePath(FromQString(path))).WriteAll(pdf) == VE_OK;
  if (!printed)
    ShowAlert(tr("\"%1\" could not be printed.").arg(QFileInfo(path).fileName()), ToQString(TakeErrorMessages()));
  return printed;
}

void EditWindow::Open() {
  // Asked before the file dialog. Discard changes nothing by itself, so cancelling the file dialog
  // afterwards still leaves the edited document in the window.
  if (!ConfirmDiscard()) return;
  const QString path = QFileDialog::getOpenFileName(this, tr("Open"), QFileInfo(fPath).path(), kOpenFilter);
  if (!path.isEmpty()) OpenFile(path);
}

bool EditWindow::ConfirmDiscard() {
  if (!IsModified()) return true;
  const QString name = fPath.isEmpty() ? tr("Untitled") : QFileInfo(fPath).fileName();
  const auto answer =
      QMessageBox::warning(this, tr("Tesk"), tr("Save the changes to \"%1\"?").arg(name),
                           QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  // The answer is that of the save: if it fails, or the user cancels its Save As, the caller stops
  // too and the changes stay in the window.
  if (answer == QMessageBox::Save) return Save();
  return answer == QMessageBox::Discard;
}

// Quit in the File menu calls close() and so passes through here as well, like the window's own
// close button.
void EditWindow::closeEvent(QCloseEvent* event) {
  if (ConfirmDiscard()) {
    event->accept();
  } else {
    event->ignore();
  }
}

// ---- The clipboard ----

void EditWindow::CopyToClipboard(bool cut) {
  // The view copies its text selection, or the floating picture or text box it has selected.
  if (!fView) return;
  VScrap& scrap = VScrap::GetPublicScrap();
  cut ? fView->DoCut(scrap) : fView->DoCopy(scrap);
}

void EditWindow::PasteFromClipboard() {
  if (!fView) return;
  // The clipboard has to be taken before the paste reads the public scrap; the other way round,
  // the paste would insert what the scrap held before.
  fViewWidget->GetClipboard().TakeClipboard();
  fView->_DoPaste(VScrap::GetPublicScrap(), false);
}

// ---- Menus ----

QAction* EditWindow::AddCommand(QMenu* menu, const QString& text, const QKeySequence& shortcut, ViewCommand command) {
  QAction* action = menu->addAction(text);
  action->setShortcut(shortcut);
  connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
    // The view is looked up when the command runs, not when the menu is built, as each opened
    // document brings a new one. Commands that use fView instead rely on this check, since the two
    // are set and cleared together.
    if (VStyledTextEditView* view = fViewWidget->GetView()) command(*view);
    fViewWidget->Refresh();
  });
  return action;
}

QAction* EditWindow::AddToggle(QMenu* menu, const QString& text, const std::function<bool(VStyledTextEditView&)>& get,
                               const std::function<void(VStyledTextEditView&, bool)>& set) {
  QAction* action = AddCommand(menu, text, QKeySequence(), [set](VStyledTextEditView&) {});
  action->setCheckable(true);
  // AddCommand serves here just to make the action. Its empty command is cut off again, because a
  // toggle needs the new state, which the `toggled` connection below passes to `set`.
  disconnect(action, &QAction::triggered, this, nullptr);
  connect(action, &QAction::toggled, this, [this, set](bool on) {
    if (VStyledTextEditView* view = fViewWidget->GetView()) set(*view, on);
    fViewWidget->Refresh();
  });
  fMenuUpdaters.push_back([this, action, get] {
    VStyledTextEditView* view = fViewWidget->GetView();
    // setChecked emits `toggled` when the state changes. Without the blocker, showing the view's
    // state would run `set` and write it back to the view.
    const QSignalBlocker quiet(action);
    action->setChecked(view && get(*view));
  });
  return action;
}

void EditWindow::BuildMenus() {
  BuildFileMenu();
  BuildEditMenu();
  BuildFormatMenu();
  BuildInsertMenu();
  BuildViewMenu();
}

void EditWindow::BuildFileMenu() {
  QMenu* menu = menuBar()->addMenu(tr("&File"));
  menu->addAction(tr("&Open…"), QKeySequence::Open, this, [this] { Open(); });
  menu->addAction(tr("&Save"), QKeySequence::Save, this, [this] { Save(); });
  menu->addAction(tr("Save &As…"), QKeySequence::SaveAs, this, [this] { SaveAs(); });
  menu->addAction(tr("&Export…"), QKeySequence(tr("Ctrl+E")), this, [this] { Export(); });
  menu->addAction(tr("&Print…"), QKeySequence::Print, this, [this] { Print(); });
  menu->addSeparator();
  menu->addAction(tr("&Quit"), QKeySequence(tr("Ctrl+Q")), this, [this] { close(); });
}

void EditWindow::BuildEditMenu() {
  QMenu* menu = menuBar()->addMenu(tr("&Edit"));
  QAction* undo = AddCommand(menu, tr("&Undo"), QKeySequence::Undo, [this](VStyledTextEditView&) { fView->DoUndo(); });
  QAction* redo = AddCommand(menu, tr("&Redo"), QKeySequence::Redo, [this](VStyledTextEditView&) { fView->DoRedo(); });
  fMenuUpdaters.push_back([this, undo, redo] {
    // Enabled state governs the shortcut as well, so Ctrl+Z does nothing while there is nothing to
    // undo.
    undo->setEnabled(fView && fView->_CanUndo());
    redo->setEnabled(fView && fView->_CanRedo());
  });
  menu->addSeparator();
  // Cut, Copy and Paste skip AddCommand, as CopyToClipboard and PasteFromClipboard test for a view
  // themselves.
  menu->addAction(tr("Cu&t"), QKeySequence::Cut, this, [this] {
    CopyToClipboard(true);
    fViewWidget->Refresh();
  });
  menu->addAction(tr("&Copy"), QKeySequence::Copy, this, [this] {
    CopyToClipboard(false);
    fViewWidget->Refresh();
  });
  menu->addAction(tr("&Paste"), QKeySequence::Paste, this, [this] {
    PasteFromClipboard();
    fViewWidget->Refresh();
  });
  AddCommand(menu, tr("Select &All"), QKeySequence::SelectAll, [](VStyledTextEditView& view) { view.SelectAll(); });
}

void EditWindow::BuildFormatMenu() {
  QMenu* menu = menuBar()->addMenu(tr("F&ormat"));
  struct FaceItem {
    QString text;
    QKeySequence shortcut;
    const Face& face;
  };
  // The order must match `faces` in the updater below, where actions[i] is checked by faces[i].
  const FaceItem items[] = {{tr("&Bold"), QKeySequence::Bold, kBoldFace},
                            {tr("&Italic"), QKeySequence::Italic, kItalicFace},
                            {tr("&Underline"), QKeySequence::Underline, kUnderlineFace}};
  std::vector<QAction*> actions;
  for (const FaceItem& item : items) {
    const Face& face = item.face;
    // The captured reference reaches the file's own face constant, not the local `items`, so it
    // stays valid after this method returns.
    QAction* action =
        AddCommand(menu, item.text, item.shortcut, [this, &face](VStyledTextEditView&) { ToggleFace(*fView, face); });
    action->setCheckable(true);
    actions.push_back(action);
  }
  // Checked when the selection has the face all over; asked again only when the selection,
  // the text or the typing style changed.
  fMenuUpdaters.push_back([this, actions, last = std::optional<FaceQuery>()]() mutable {
    const std::optional<FaceQuery> now = fView ? std::optional<FaceQuery>(FaceQuery::Of(*fView)) : std::nullopt;
    if (now == last) return;
    last = now;
    const Face* faces[] = {&kBoldFace, &kItalicFace, &kUnderlineFace};
    for (size_t i = 0; i < actions.size(); ++i) actions[i]->setChecked(fView && IsFaceOn(*fView, *faces[i]));
  });
}

void EditWindow::BuildInsertMenu() {
  QMenu* menu = menuBar()->addMenu(tr("&Insert"));
  using Break = void (IDocText::*)(sLONG, sLONG);
  auto addBreak = [this, menu](const QString& text, const QKeySequence& shortcut, Break insert) {
    AddCommand(menu, text, shortcut, [this, insert](VStyledTextEditView&) { InsertBreak(insert); });
  };
  addBreak(tr("&Page Break"), QKeySequence(tr("Ctrl+Return")), &IDocText::InsertPageBreak);
  addBreak(tr("&Column Break"), QKeySequence(tr("Ctrl+Shift+Return")), &IDocText::InsertColumnBreak);
  addBreak(tr("&Section Break"), QKeySequence(), &IDocText::InsertSectionBreak);
}

void EditWindow::BuildViewMenu() {
  QMenu* menu = menuBar()->addMenu(tr("&View"));
  // The group is exclusive by default, so choosing a mode unchecks the others at once.
  auto* modes = new QActionGroup(this);
  for (const PageModeItem& item : kPageModes) {
    const sLONG mode = item.mode;
    QAction* action = AddCommand(menu, tr(item.text), QKeySequence(),
                                 [mode](VStyledTextEditView& view) { view.SetLayoutPageMode(mode); });
    action->setCheckable(true);
    modes->addAction(action);
    fMenuUpdaters.push_back([this, action, mode] {
      VStyledTextEditView* view = fViewWidget->GetView();
      // No signal blocker is needed here: these actions act on `triggered`, which setChecked does
      // not emit.
      action->setChecked(view && view->GetLayoutPageMode() == mode);
    });
  }
  menu->addSeparator();
  // In multiplies by 1.25 and Out divides by it, so they undo each other: 1 to 1.25 to 1.5625 and
  // back.
  AddCommand(menu, tr("Zoom &In"), QKeySequence::ZoomIn,
             [](VStyledTextEditView& view) { view.SetZoom(view.GetZoom() * kZoomStep); });
  AddCommand(menu, tr("Zoom &Out"), QKeySequence::ZoomOut,
             [](VStyledTextEditView& view) { view.SetZoom(view.GetZoom() / kZoomStep); });
  AddCommand(menu, tr("&Actual Size"), QKeySequence(tr("Ctrl+0")), [](VStyledTextEditView& view) { view.SetZoom(1); });
  menu->addSeparator();
  AddToggle(
      menu, tr("Hidden &Characters"), [](VStyledTextEditView& view) { return view.ShouldShowHiddenCharacters(); },
      [](VStyledTextEditView& view, bool on) { view.ShouldShowHiddenCharacters(on); });
  AddToggle(
      menu, tr("&Frames"), [](VStyledTextEditView& view) { return view.ShouldShowFrames(); },
      [](VStyledTextEditView& view, bool on) { view.ShouldShowFrames(on); });
  AddToggle(
      menu, tr("&Headers"), [](VStyledTextEditView& view) { return view.ShouldShowHeader(); },
      [](VStyledTextEditView& view, bool on) { view.ShouldShowHeader(on); });
  AddToggle(
      menu, tr("Foo&ters"), [](VStyledTextEditView& view) { return view.ShouldShowFooter(); },
      [](VStyledTextEditView& view, bool on) { view.ShouldShowFooter(on); });
  // The item knows two states of a ruler status that has more: any ruler shows as checked, and
  // checking it asks for both.
  AddToggle(
      menu, tr("&Rulers"), [](VStyledTextEditView& view) { return view.GetDocTextLayout()->GetRulerStatus() != 0; },
      [](VStyledTextEditView& view, bool on) { view.SetRulerStatus(on ? kDocRulerBoth : kDocRulerNone); });
  AddToggle(
      menu, tr("&Backgrounds"), [](VStyledTextEditView& view) { return view.ShouldShowBackground(); },
      [](VStyledTextEditView& view, bool on) { view.ShouldShowBackground(on); });
}

void EditWindow::UpdateTitleAndMenus() {
  const QString name = fPath.isEmpty() ? tr("Untitled") : QFileInfo(fPath).fileName();
  // A star after the name: changes not saved yet.
  setWindowTitle(name + (IsModified() ? u"*"_qs : QString()) + QStringLiteral(" - Tesk"));
  // The updaters run on every call, so they should stay cheap; the one for the faces skips its
  // work when nothing it depends on has changed.
  for (const auto& update : fMenuUpdaters) update();
}

void EditWindow::ShowAlert(const QString& message, const QString& detail) {
  VAlert::OkAlert(FromQString(message), FromQString(detail));
}

}  // namespace nubo::host
