// ViewWidget: the window system under one edit view. It paints the view through a bitmap
// graphic context at the screen's pixel ratio, hands it keys, input-method text, the mouse,
// the wheel, drags, drops and the focus, binds the scroll bars to the view's scroll state, shows
// the cursor it asks for and calls its idle time on a timer. What any of it does is the view's.
//
// Drags are the system's: a drag the view starts runs as a QDrag with the view's picture, and
// any drag over the widget (ours, from another window, from another program) reaches the view
// as the toolbox's drag object.
//
// The view's frame units are device pixels: its frame fills the widget at the widget's size
// times the pixel ratio, and its window scale is that ratio.
#pragma once

#include <QAbstractScrollArea>
#include <QTimer>

#include <functional>
#include <memory>

#include "host/edit/QtScrap.h"
#include "toolbox/graphics/VGraphicContext.h"
#include "toolbox/gui/VDragAndDrop.h"
#include "toolbox/gui/VFrame.h"
#include "toolbox/gui/VMenu.h"
#include "toolbox/gui/VScrap.h"
#include "toolbox/gui/edit/VStyledTextEditView.h"

namespace nubo::host {

class ViewWidget final : public QAbstractScrollArea {
 public:
  explicit ViewWidget(QWidget* parent = nullptr);
  ~ViewWidget() override;

  // The frame standing for the window; a view shown here is made as its child.
  VFrame* GetWindowFrame() { return &fWindowFrame; }
  // Shows a view made in the window frame, taking it; the previous one goes.
  void SetView(std::unique_ptr<VStyledTextEditView> view);
  VStyledTextEditView* GetView() const { return fView.get(); }

  // Brings the window up to date after the view changed: the part to repaint, the scroll
  // bars, the cursor, the clipboard and the idle timer. Events that reach the view do it themselves; a
  // command from a menu calls it.
  void Refresh();
  // Called after each refresh, so that the window can update its title and menus.
  void SetChangeListener(std::function<void()> listener) { fChangeListener = std::move(listener); }

  ClipboardSync& GetClipboard() { return fClipboard; }
  // Shows a contextual menu at a point of the window frame; the chosen command, or none.
  sLONG ShowContextualMenu(const VMenu& menu, const VPoint& windowPoint, sLONG defaultItem);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Tab is a key for the view, not a move to the next widget.
  bool focusNextPrevChild(bool next) override { return false; }

 private:
  // Widget (logical) coordinates and the view's device pixels.
  qreal PixelRatio() const;
  VPoint ToWindowPoint(const QPointF& widgetPoint) const;
  QRect ToWidgetRect(const VRect& frameRect) const;
  VRect ToFrameRect(const QRect& widgetRect) const;

  // Gives the view the widget's size and pixel ratio; true when either changed.
  bool ApplyGeometry();
  // The bitmap the view draws into, as large as the frame.
  VGraphicContext* EnsureBitmap();
  void SyncScrollBars();
  void ScheduleIdle();
  void DoIdle();
  void DeliverMouse(QMouseEvent* event, bool press);
  // The click count of a press: 2 and 3 for quick presses near the last one.
  sLONG CountClick(const QMouseEvent& event);
  // The caret's rectangle in widget coordinates; empty when it does not show.
  QRect CaretRect() const;
  // Puts the composed text in place of what the composition typed so far.
  void ReplaceComposition(const QString& text);
  void EndComposition();
  // Runs a drag the view started through the system; the action the drop took.
  uLONG RunDrag(VDragAndDrop& drag);
  // The drag that a system drag event stands for: this process's own, or one made from the
  // MIME data of another program's.
  VDragAndDrop& DragForEvent(const QDropEvent& event);
  // Tells the view where the drag is; true when it would take the drop.
  bool DeliverDragOver(QDropEvent& event);

  ClipboardSync fClipboard;
  VFrame fWindowFrame;
  std::unique_ptr<VStyledTextEditView> fView;  // a child of fWindowFrame
  VRefPtr<VGraphicContext> fBitmap;
  qreal fAppliedRatio = 0;
  QTimer fIdleTimer;
  bool fInIdle = false;
  bool fIdleProgressed = true;  // the last idle call laid out more pages
  // The drag over the widget, while one is.
  VRefPtr<VDragAndDrop> fDrop;
  // An input method's composition runs from fCompositionStart to the caret, in the text.
  bool fComposing = false;
  sLONG fCompositionStart = 0;
  bool fSyncingScrollBars = false;
  bool fScrollBarsSynced = false;  // once the content has a size
  std::function<void()> fChangeListener;
  // The last press, for counting double and triple clicks.
  QPointF fLastPressPoint;
  qint64 fLastPressTime = 0;
  sLONG fClickCount = 0;
};

}  // namespace nubo::host
