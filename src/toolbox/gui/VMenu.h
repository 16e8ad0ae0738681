// Menus as data: items with command ids, and a contextual menu that the host shows. Which
// command the user chose comes back through the host's menu presenter; with none (off-screen),
// showing a menu chooses nothing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "toolbox/core/VObject.h"
#include "toolbox/core/VString.h"
#include "toolbox/graphics/VGeometry.h"

namespace nubo {

class VFrame;
class VMenu;

// A command id of 0 means "no command".
constexpr sLONG kNoCommandID = 0;

struct VMenuItem {
  VString text;
  sLONG commandID = kNoCommandID;
  bool enabled = true;
  bool checked = false;
  bool separator = false;
  std::shared_ptr<VMenu> submenu = nullptr;  // an item that opens a menu of its own has no command
};

class VMenu : public VObject {
 public:
  explicit VMenu(const VString& name = VString()) : fName(name) {}

  const VString& GetName() const { return fName; }
  void AddItem(const VMenuItem& item) { fItems.push_back(item); }
  void AddItem(const VString& text, sLONG commandID) {
    VMenuItem item;
    item.text = text;
    item.commandID = commandID;
    fItems.push_back(std::move(item));
  }
  void AddSeparator() {
    VMenuItem item;
    item.enabled = false;
    item.separator = true;
    fItems.push_back(std::move(item));
  }
  const std::vector<VMenuItem>& GetItems() const { return fItems; }
  sLONG GetCount() const { return static_cast<sLONG>(fItems.size()); }
  // Adds an item that opens a menu of its own.
  void AddSubmenu(const VString& text, std::shared_ptr<VMenu> submenu);
  // The item with a command id, here or in a submenu, or null.
  VMenuItem* FindItem(sLONG commandID);
  void Clear() { fItems.clear(); }

 private:
  VString fName;
  std::vector<VMenuItem> fItems;
};

class VContextualMenu : public VObject {
 public:
  explicit VContextualMenu(const VString& name = VString()) : fMenu(name) {}

  VMenu& GetMenu() { return fMenu; }

  // The host's presenter: shows the menu at a point of a window and answers the chosen
  // command (kNoCommandID when dismissed). Null restores "choose nothing".
  using Presenter = std::function<sLONG(const VMenu& menu, const VPoint& point, VFrame* window, sLONG defaultItem)>;
  static void SetPresenter(Presenter presenter);

  // Shows the menu and keeps the chosen command; a disabled or unknown command counts as none.
  // `defaultItem` is the item shown under the pointer (-1: none). True when a command was chosen.
  bool Show(const VPoint& point, VFrame* window, sLONG defaultItem = -1);
  sLONG GetSelectedCommandID() const { return fSelected; }

 private:
  VMenu fMenu;
  sLONG fSelected = kNoCommandID;
};

}  // namespace nubo
