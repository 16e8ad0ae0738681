// A layout-edit delegate for tests of the view: one floating node is selected and nothing else
// happens.
#pragma once

#include "toolbox/gui/ILayoutEditDelegate.h"

namespace nubo::testing {

// A layout-edit delegate that has one floating node selected and does nothing else.
struct SelectedNodeDelegate : ILayoutEditDelegate {
  // The id is kept as the delegate's own string, because GetTargetID hands out its address for as
  // long as the delegate lives.
  explicit SelectedNodeDelegate(const VString& selected) : id(selected) {}
  eDocNodeType GetTargetType() const override { return kDOC_NODE_TYPE_IMAGE; }
  const VString* GetTargetID() const override { return &id; }
  // Leaves id and active as they are, so the node still counts as selected after the view asks to
  // deselect it; only SetActive(false) changes that.
  void Deselect() override {}
  bool ShouldHandleLayout(const IDocText*) const override { return true; }
  void Draw(VGraphicContext&) override {}
  bool HitTest(const VPoint&) const override { return false; }
  bool GetHandleFromPoint(const VPoint&, sLONG&) const override { return false; }
  // No mouse call stores anything, which is why IsTracking and GetHandleFromPoint can answer false
  // at all times.
  bool MouseDown(bool, bool, bool, const VPoint&, const VTextStyle*, sLONG) override { return false; }
  bool MouseUp(bool, bool, bool, const VPoint&) override { return false; }
  sLONG GetCursor(const VPoint&) const override { return 0; }
  bool MouseMoved(const VPoint&) override { return false; }
  bool IsTracking() const override { return false; }
  bool IsActive() const override { return active; }
  bool IsFixedNodeBefore(const VString&, const VString&) const override { return false; }
  eFixedNodeAnchorLayout GetFixedNodeAnchorLayout(const VString&) const override { return kFixedNodeAnchorPage; }
  // Shares its flag with IsActive: after SetActive(false) no node is reported as selected,
  // although GetTargetID still returns the id and never null.
  bool IsFixedNodeSelected() const override { return active; }
  void SetActive(bool on) override { active = on; }
  void SaveRulerState(VStyledTextEditView&, bool) override {}
  void RestoreRulerState(VStyledTextEditView&, bool) override {}
  void SetTarget(eDocNodeType, const VString&, sLONG, sLONG) override {}
  bool GetHandleRect(const VRect&, sLONG, VRect&) const override { return false; }
  void EndTracking() override {}
  sLONG GetTargetStart() const override { return 0; }
  sLONG GetTargetEnd() const override { return 0; }
  IDocText* GetTextLayout() const override { return nullptr; }
  GReal GetDPI() const override { return 96; }

  VString id;
  // True from the start, so a test has its selected node without calling SetActive first.
  bool active = true;
};

}  // namespace nubo::testing
