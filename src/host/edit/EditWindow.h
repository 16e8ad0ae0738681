// EditWindow: tesk-edit's one window. It holds a document and the view that shows it, and its
// menus call the component: opening, saving and exporting through the document object, and
// editing, formatting and display through the view. A file that cannot be opened or saved
// gives an alert and leaves the window, the document and the file as they were.
#pragma once

#include <QMainWindow>

#include <functional>

#include "component/CTesk.h"
#include "host/HostDocuments.h"
#include "host/HostViews.h"
#include "host/edit/ViewWidget.h"

class QAction;
class QMenu;

namespace nubo::host {

class EditWindow final : public QMainWindow {
 public:
  EditWindow(CTesk& tesk, void* hostContext);
  ~EditWindow() override;

  // Shows a new, empty document.
  void NewDocument();
  // Opens a file in place of the shown document; false, after an alert, when it cannot.
  bool OpenFile(const QString& path);
  // Prints the pages [first, last] (from 0; last below 0: to the end) of the shown document
  // to a PDF file; false, after an alert and with the file as it was, when it cannot.
  bool PrintToPDF(const QString& path, sLONG first, sLONG last);
  ViewWidget& GetViewWidget() { return *fViewWidget; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  using ViewCommand = std::function<void(VStyledTextEditView&)>;

  void BuildMenus();
  void BuildFileMenu();
  void BuildEditMenu();
  void BuildFormatMenu();
  void BuildInsertMenu();
  void BuildViewMenu();
  QAction* AddCommand(QMenu* menu, const QString& text, const QKeySequence& shortcut, ViewCommand command);
  QAction* AddToggle(QMenu* menu, const QString& text, const std::function<bool(VStyledTextEditView&)>& get,
                     const std::function<void(VStyledTextEditView&, bool)>& set);

  // Puts a document in the window with a new view; false when no view can be made for it.
  bool ShowDocument(HostDocument document, const QString& path);
  // Inserts a page, column or section break at the selection, through the document.
  void InsertBreak(void (IDocText::*insert)(sLONG, sLONG));

  void Open();
  bool Save();
  bool SaveAs();
  void Export();
  // Asks for a printer and the pages to print; a PDF file is all this editor prints to.
  void Print();
  bool SaveTo(const QString& path, bool becomesTheFile);
  // Asks where to save, proposing a name whose extension is that of the filter shown; empty
  // when the user cancelled.
  QString AskForSavePath(const QString& title, const QString& filters, const QString& proposed, const char* fallback);
  // The file's path, or an untitled one in the current folder.
  QString ProposedName() const;
  // Asks what to do with unsaved changes; true when the window may go on (saved or discarded).
  bool ConfirmDiscard();
  bool IsModified() const;
  void MarkSaved();

  void CopyToClipboard(bool cut);
  void PasteFromClipboard();
  void UpdateTitleAndMenus();
  // Through the toolbox's alerts, which the host shows as message boxes.
  void ShowAlert(const QString& message, const QString& detail = QString());

  CTesk& fTesk;
  void* fHostContext;
  ViewWidget* fViewWidget;     // owned by the window
  HostDocument fDocument;      // attached to the view
  VTeskView* fView = nullptr;  // the view widget's
  QString fPath;               // empty for a document never saved
  bool fWrittenByTesk = true;  // the file at fPath is one Tesk writes
  sLONG fSavedChangeCounter = 0;
  // Menu items whose state follows the view.
  std::vector<std::function<void()>> fMenuUpdaters;
};

}  // namespace nubo::host
