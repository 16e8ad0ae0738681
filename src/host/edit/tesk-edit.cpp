// tesk-edit: the stand-in host's editor. It loads the component at run time like `tesk`, gives
// the toolbox a window system (Qt) and shows one document in one window.
#include <QApplication>
#include <QDesktopServices>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

#include <iostream>
#include <string>
#include <vector>

#include "host/HostDocuments.h"
#include "host/HostExpressions.h"
#include "host/HostLoader.h"
#include "host/HostProgram.h"
#include "host/edit/EditWindow.h"
#include "host/edit/QtEvents.h"
#include "toolbox/core/VAlert.h"
#include "toolbox/gui/VMenu.h"

namespace {

using namespace nubo;

using host::kExitFailure;
using host::kExitUsage;

// The toolbox's alerts, menus, value requests and links, shown by Qt while the window lives.
struct StPresenters {
  StPresenters(host::EditWindow& window, host::HostExpressions& expressions) {
    VAlert::SetPresenter([&window](const VString& message, const VString& secondText) {
      QMessageBox box(QMessageBox::Warning, QObject::tr("Tesk"), host::ToQString(message), QMessageBox::Ok, &window);
      box.setInformativeText(host::ToQString(secondText));
      box.exec();
    });
    VContextualMenu::SetPresenter([&window](const VMenu& menu, const VPoint& point, VFrame*, sLONG defaultItem) {
      return window.GetViewWidget().ShowContextualMenu(menu, point, defaultItem);
    });
    expressions.SetRequestHandler([&window](const VString& prompt, const VString& defaultValue, VString& answer) {
      bool ok = false;
      const QString text = QInputDialog::getText(&window, QObject::tr("Tesk"), host::ToQString(prompt),
                                                 QLineEdit::Normal, host::ToQString(defaultValue), &ok);
      if (ok) answer = host::FromQString(text);
      return ok;
    });
    // Only web and mail links leave the program; the delegate has checked the scheme.
    expressions.SetLinkOpener([](const VString& url) { QDesktopServices::openUrl(QUrl(host::ToQString(url))); });
    SetSpanTextRefDelegate(&expressions);
  }
  ~StPresenters() {
    SetSpanTextRefDelegate(nullptr);
    VContextualMenu::SetPresenter(nullptr);
    VAlert::SetPresenter(nullptr);
  }
  StPresenters(const StPresenters&) = delete;
  StPresenters& operator=(const StPresenters&) = delete;
};

int Run(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tesk"));
  QApplication::setApplicationVersion(QStringLiteral(TESK_VERSION));
  // tesk-edit [--resources DIR]... [FILE]
  const QStringList arguments = QApplication::arguments();
  std::vector<std::string> resources;
  QString file;
  bool usage = false;
  for (qsizetype i = 1; i < arguments.size() && !usage; ++i) {
    if (arguments.at(i) == QStringLiteral("--resources") && i + 1 < arguments.size())
      resources.push_back(arguments.at(++i).toStdString());
    else if (file.isEmpty() && !arguments.at(i).startsWith(QLatin1Char('-')))
      file = arguments.at(i);
    else
      usage = true;
  }
  std::string badFolder;
  if (!usage && !host::SetResourceFolders(resources, badFolder)) {
    std::cerr << "tesk-edit: --resources " << badFolder << ": not a folder\n";
    return kExitUsage;
  }
  if (usage) {
    std::cerr << "usage: tesk-edit [--resources DIR]... [FILE]\n";
    return kExitUsage;
  }

  host::HostLoader loader;
  const VRefPtr<CTesk> tesk = host::LoadComponent(loader, "tesk-edit");
  if (!tesk) return kExitFailure;
  tesk->SetOptionFlags(TESK_OPTION_VIEW_SHORTCUTS);

  host::HostExpressions expressions;
  int result = kExitFailure;
  {
    host::EditWindow window(*tesk, tesk.Get());
    StPresenters presenters(window, expressions);
    window.show();
    // A file that does not open leaves a new document, after the alert.
    if (file.isEmpty() || !window.OpenFile(file)) window.NewDocument();
    result = QApplication::exec();
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) { return host::RunReportingExceptions("tesk-edit", Run, argc, argv); }
