// Drag and drop: a drag carries a scrap of its own from a source frame to drop targets. The
// toolbox has no window system, so a drag is an object that the parties hand around: the
// source fills its scrap and picture, the host (or whoever runs the drag) tells the targets
// under the mouse that it moves over them and drops on one, and the source hears how it ended.
//
// A host that runs drags through its window system installs a runner; without one a drag
// that a view starts stays the current drag until it is dropped or ended, so that a view can
// run it with its own mouse events and tests can hand it to other views.
#pragma once

#include <functional>

#include "toolbox/core/VObject.h"
#include "toolbox/graphics/VGeometry.h"
#include "toolbox/graphics/VPictureData.h"
#include "toolbox/gui/VEvent.h"
#include "toolbox/gui/VScrap.h"

namespace nubo {

class VDragAndDrop;

// Bits of a drop action: what a drag offers, and what a target takes.
enum eDragAction : uLONG {
  kDragActionNone = 0,
  kDragActionMove = 1,  // the target takes the data and the source deletes it
  kDragActionCopy = 2,
};

// A frame that takes drops. `ioAction` comes in as the actions the drag offers and leaves as
// the one the target takes (kDragActionNone refuses).
class IDropable {
 public:
  virtual ~IDropable() = default;
  // The drag moves over the frame; the first call after an entry is the entry.
  virtual void DoDragOver(const VMouseEvent& event, VDragAndDrop& drag, uLONG& ioAction) = 0;
  // The drag left the frame, or ended over it without a drop.
  virtual void DoDragLeave(VDragAndDrop& drag) = 0;
  // The drop: what the target took, kDragActionNone when it took nothing and changed nothing.
  virtual void DoReceiveDrag(const VMouseEvent& event, VDragAndDrop& drag, uLONG& ioAction) = 0;
};

// A frame that drags its selection out.
class IDragSource {
 public:
  virtual ~IDragSource() = default;
  // The drag the frame started has ended with what the target took (kDragActionNone: it was
  // refused or cancelled). A move that the target did not carry out itself is the source's to
  // finish by deleting what was dragged.
  virtual void DoEndDrag(VDragAndDrop& drag, uLONG action) = 0;
};

class VDragAndDrop : public VObject, public IRefCountable {
 public:
  // A drag out of `source` (null: one that comes from another program) offering `actions`.
  VDragAndDrop(IDragSource* source, uLONG actions);
  ~VDragAndDrop() override;
  VDragAndDrop(const VDragAndDrop&) = delete;
  VDragAndDrop& operator=(const VDragAndDrop&) = delete;

  VScrap& GetScrap() { return fScrap; }
  const VScrap& GetScrap() const { return fScrap; }
  uLONG GetActions() const { return fActions; }
  // Null for a drag from another program, or once its source has gone.
  IDragSource* GetSource() const { return fSource; }
  // A source that goes before its drag ends is forgotten: the drag ends without it.
  void ForgetSource(const IDragSource* source);

  // The picture shown under the mouse (null: none), with the point of it that the mouse holds.
  void SetImage(VRefPtr<VPictureData> image, const VPoint& hotSpot);
  const VRefPtr<VPictureData>& GetImage() const { return fImage; }
  const VPoint& GetHotSpot() const { return fHotSpot; }

  // ---- Running the drag ----
  // The drag moves over a target: the target left before hears that it was left. Answers the
  // action the target would take.
  uLONG DragOver(IDropable& target, const VMouseEvent& event);
  // The target the drag is over leaves it (nothing when it is over none).
  void Leave();
  // Drops on a target and ends the drag: the source hears the action the target took, which
  // is answered. A drag that has ended drops nothing.
  uLONG Drop(IDropable& target, const VMouseEvent& event);
  // Ends the drag with an action (kDragActionNone: cancelled): the target it is over is left
  // and the source hears it, once.
  void End(uLONG action);
  bool HasEnded() const { return fEnded; }
  uLONG GetResult() const { return fResult; }
  IDropable* GetTarget() const { return fTarget; }

  // A move finished by the target itself (a move inside one view): the source deletes nothing.
  void SetMoveDoneByTarget() { fMoveDoneByTarget = true; }
  bool IsMoveDoneByTarget() const { return fMoveDoneByTarget; }

  // ---- The process's drags ----
  // Runs a drag a source has filled: the installed runner runs it to its end; without one it
  // becomes the current drag until it ends.
  static void Run(const VRefPtr<VDragAndDrop>& drag);
  // The drag now running in this process, null when none.
  static VDragAndDrop* GetCurrent();
  // A host's runner takes a drag and returns the action the drop took once it has ended.
  // Null restores running drags by hand.
  using Runner = std::function<uLONG(VDragAndDrop& drag)>;
  static void SetRunner(Runner runner);
  // A frame that goes leaves the current drag: as its source, and as the target it is over.
  static void NotifyFrameGone(const IDragSource* source, const IDropable* target);

 private:
  VScrap fScrap;
  IDragSource* fSource;  // not owned
  uLONG fActions;
  VRefPtr<VPictureData> fImage;
  VPoint fHotSpot;
  IDropable* fTarget = nullptr;  // the one the drag is over; not owned
  uLONG fResult = kDragActionNone;
  bool fEnded = false;
  bool fMoveDoneByTarget = false;
};

}  // namespace nubo
