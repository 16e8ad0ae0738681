#include "host/edit/ViewWidget.h"

#include <QApplication>
#include <QDateTime>
#include <QDrag>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/edit/QtEvents.h"
#include "host/edit/QtScrap.h"
#include "toolbox/gui/VCursor.h"

namespace nubo::host {

namespace {

// A little over the view's caret blink period, so that every idle call finds the blink due
// and a window left alone wakes only to blink.
constexpr int kBlinkIdleIntervalMs = 510;
// While the view lays out the rest of a document at idle time: whenever nothing else waits.
constexpr int kLayoutIdleIntervalMs = 0;
// The wheel: Qt's units per notch, and how far a notch scrolls in logical pixels.
constexpr qreal kWheelUnitsPerNotch = 120;
constexpr qreal kWheelPixelsPerNotch = 48;
constexpr qreal kScrollLinePixels = 16;
// Ctrl with the wheel zooms by this factor a notch.
constexpr GReal kWheelZoomStep = 1.1;
constexpr sLONG kMaxClickCount = 3;

// The widgets of the process, to find the one whose view a drag came from.
std::vector<ViewWidget*>& Widgets() {
  static std::vector<ViewWidget*> widgets;
  return widgets;
}

Qt::DropActions QtActions(uLONG actions) {
  Qt::DropActions out;
  if (actions & kDragActionCopy) out |= Qt::CopyAction;
  if (actions & kDragActionMove) out |= Qt::MoveAction;
  return out;
}

uLONG ActionsFromQt(Qt::DropActions actions) {
  uLONG out = kDragActionNone;
  if (actions & Qt::CopyAction) out |= kDragActionCopy;
  if (actions & Qt::MoveAction) out |= kDragActionMove;
  return out;
}

Qt::DropAction QtAction(uLONG action) {
  if (action & kDragActionMove) return Qt::MoveAction;
  if (action & kDragActionCopy) return Qt::CopyAction;
  return Qt::IgnoreAction;
}

}  // namespace

ViewWidget::ViewWidget(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  viewport()->setMouseTracking(true);
  // Every pixel is the view's: Qt neither clears nor fills the viewport first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_NoSystemBackground);
  setFrameShape(QFrame::NoFrame);
  fIdleTimer.setTimerType(Qt::CoarseTimer);
  connect(&fIdleTimer, &QTimer::timeout, this, [this] { DoIdle(); });
  Widgets().push_back(this);
  // Drags that views start run through the system, from the widget that shows the view.
  VDragAndDrop::SetRunner([](VDragAndDrop& drag) -> uLONG {
    for (ViewWidget* widget : Widgets())
      if (widget->fView && static_cast<IDragSource*>(widget->fView.get()) == drag.GetSource())
        return widget->RunDrag(drag);
    return kDragActionNone;
  });
}

ViewWidget::~ViewWidget() {
  std::erase(Widgets(), this);
  if (Widgets().empty()) VDragAndDrop::SetRunner(nullptr);
  // The view leaves its parent frame as it goes; the frame must outlive it.
  fView.reset();
}

void ViewWidget::SetView(std::unique_ptr<VStyledTextEditView> view) {
  EndComposition();
  fView = std::move(view);
  fAppliedRatio = 0;
  if (fView) {
    ApplyGeometry();
    fView->SetFocus(hasFocus());
  }
  Refresh();
}

qreal ViewWidget::PixelRatio() const { return viewport()->devicePixelRatioF(); }

VPoint ViewWidget::ToWindowPoint(const QPointF& widgetPoint) const {
  const qreal ratio = PixelRatio();
  return VPoint(static_cast<GReal>(widgetPoint.x() * ratio), static_cast<GReal>(widgetPoint.y() * ratio));
}

QRect ViewWidget::ToWidgetRect(const VRect& frameRect) const {
  const qreal ratio = PixelRatio();
  const QRectF logical(frameRect.GetLeft() / ratio, frameRect.GetTop() / ratio, frameRect.GetWidth() / ratio,
                       frameRect.GetHeight() / ratio);
  return logical.toAlignedRect();
}

VRect ViewWidget::ToFrameRect(const QRect& widgetRect) const {
  const qreal ratio = PixelRatio();
  return VRect(static_cast<GReal>(widgetRect.x() * ratio), static_cast<GReal>(widgetRect.y() * ratio),
               static_cast<GReal>(widgetRect.width() * ratio), static_cast<GReal>(widgetRect.height() * ratio));
}

bool ViewWidget::ApplyGeometry() {
  if (!fView) return false;
  const qreal ratio = PixelRatio();
  const VRect bounds(0, 0, std::ceil(viewport()->width() * ratio), std::ceil(viewport()->height() * ratio));
  const bool changed = ratio != fAppliedRatio || !(bounds == fView->GetBounds());
  if (!changed) return false;
  if (ratio != fAppliedRatio) fView->SetWindowScale(static_cast<GReal>(ratio));
  fAppliedRatio = ratio;
  fWindowFrame.SetBounds(bounds);
  fView->SetBounds(bounds);
  fView->Invalidate();
  return true;
}

VGraphicContext* ViewWidget::EnsureBitmap() {
  const auto width = static_cast<sLONG>(fView->GetBounds().GetWidth());
  const auto height = static_cast<sLONG>(fView->GetBounds().GetHeight());
  if (width <= 0 || height <= 0) return nullptr;
  if (!fBitmap || fBitmap->GetPixelWidth() != width || fBitmap->GetPixelHeight() != height) {
    fBitmap = VGraphicContext::CreateBitmapGraphicContext(width, height);
    fView->Invalidate();
  }
  return fBitmap.Get();
}

void ViewWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  if (!fView) {
    painter.fillRect(event->rect(), palette().window());
    return;
  }
  // A change of screen changes the pixel ratio without a resize.
  ApplyGeometry();
  VGraphicContext* gc = EnsureBitmap();
  if (!gc) return;
  // What the view asked to redraw and what Qt asks to show, drawn once into the bitmap.
  VRect dirty = fView->GetInvalidRect().Union(ToFrameRect(event->rect()));
  dirty.NormalizeToInt(false);
  gc->SaveClip();
  gc->ClipRect(dirty);
  const VRect areaBefore = fView->GetVirtualBounds();
  fView->DoDraw(*gc);
  gc->RestoreClip();
  // Drawing lays out what was stale, which may change the content's size: the scroll bars
  // follow once the paint is over.
  if (!(fView->GetVirtualBounds() == areaBefore) || !fScrollBarsSynced)
    QMetaObject::invokeMethod(
        this, [this] { Refresh(); }, Qt::QueuedConnection);

  sLONG stride = 0;
  const uBYTE* rows = gc->GetPixelRows(stride);
  QImage image(rows, gc->GetPixelWidth(), gc->GetPixelHeight(), stride, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(PixelRatio());
  // Pixel for pixel: the bitmap is the frame, at the screen's ratio, so only the clip varies.
  painter.setClipRect(ToWidgetRect(dirty));
  painter.drawImage(QPointF(0, 0), image);
}

void ViewWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (ApplyGeometry()) Refresh();
}

void ViewWidget::Refresh() {
  if (fView) {
    SyncScrollBars();
    const VRect invalid = fView->GetInvalidRect();
    if (!invalid.IsEmpty()) viewport()->update(ToWidgetRect(invalid));
    viewport()->setCursor(CursorShapeFor(VCursor::GetCursor()));
    fClipboard.PublishIfChanged();
  } else {
    viewport()->update();
  }
  ScheduleIdle();
  if (fChangeListener) fChangeListener();
}

void ViewWidget::SyncScrollBars() {
  // Scroll bar values are device pixels from the top left of the content.
  const VRect area = fView->GetVirtualBounds();
  const VRect frame = fView->GetLocalBounds();
  const VPoint origin = fView->GetVirtualOrigin();
  fSyncingScrollBars = true;
  auto sync = [](QScrollBar* bar, GReal extent, GReal page, GReal value, qreal line) {
    bar->setRange(0, std::max(0, static_cast<int>(std::ceil(extent - page))));
    bar->setPageStep(static_cast<int>(page));
    bar->setSingleStep(static_cast<int>(line));
    bar->setValue(static_cast<int>(std::lround(value)));
  };
  // The view's property word says which bars it may have; Qt shows them when there is room to scroll.
  auto policy = [this](uLONG bit) { return fView->HasProperty(bit) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff; };
  setHorizontalScrollBarPolicy(policy(VStyledTextEditView::kPropertyHorizontalScrollBar));
  setVerticalScrollBarPolicy(policy(VStyledTextEditView::kPropertyVerticalScrollBar));
  const qreal line = kScrollLinePixels * PixelRatio();
  sync(horizontalScrollBar(), area.GetWidth(), frame.GetWidth(), origin.GetX() - area.GetLeft(), line);
  sync(verticalScrollBar(), area.GetHeight(), frame.GetHeight(), origin.GetY() - area.GetTop(), line);
  fSyncingScrollBars = false;
  fScrollBarsSynced = !area.IsEmpty();
}

void ViewWidget::scrollContentsBy(int, int) {
  if (fSyncingScrollBars || !fView) return;
  const VRect area = fView->GetVirtualBounds();
  fView->SetVirtualOrigin(
      VPoint(area.GetLeft() + horizontalScrollBar()->value(), area.GetTop() + verticalScrollBar()->value()));
  Refresh();
}

void ViewWidget::ScheduleIdle() {
  if (!fInIdle) fIdleProgressed = true;  // an event may have given the layout new work
  // Idle calls blink the caret while the view has the focus, and lay out the rest of the
  // document for as long as that goes forward.
  const bool layoutWaits =
      fView && (fView->IsUpdateLayoutPending() || (fIdleProgressed && fView->GetDocTextLayout()->HasPendingIdle()));
  const bool wanted = fView && (hasFocus() || layoutWaits);
  const int interval = layoutWaits ? kLayoutIdleIntervalMs : kBlinkIdleIntervalMs;
  if (!wanted) {
    fIdleTimer.stop();
  } else if (!fIdleTimer.isActive() || fIdleTimer.interval() != interval) {
    fIdleTimer.start(interval);
  }
}

void ViewWidget::DoIdle() {
  if (!fView) return;
  const VRect before = fView->GetVirtualBounds();
  fInIdle = true;
  fView->DoIdle();
  // Idle layout that made no new pages is left for later calls, so that it never spins.
  fIdleProgressed = !(fView->GetVirtualBounds() == before);
  Refresh();
  fInIdle = false;
}

void ViewWidget::keyPressEvent(QKeyEvent* event) {
  if (!fView) return;
  VEventMgr::SetModifiers(ModifiersFromQt(event->modifiers(), QApplication::mouseButtons()));
  const std::optional<VKeyEvent> key = KeyEventFromQt(*event);
  // A key the view leaves goes to the window (not to the scroll area, which would scroll on its own).
  if (key && fView->DoKeyDown(*key)) {
    event->accept();
    // Control+Home goes to the start of the body and shows the top of its first page.
    const bool toStart = event->key() == Qt::Key_Home && (event->modifiers() & Qt::ControlModifier);
    if (toStart && fView->GetCaretPosition() == 0 &&
        fView->GetTextLayout() == fView->GetDocTextLayout()->GetDocumentInterface())
      fView->SetVirtualOrigin(VPoint(fView->GetVirtualOrigin().GetX(), fView->GetVirtualBounds().GetTop()));
  } else {
    event->ignore();
  }
  Refresh();
}

void ViewWidget::inputMethodEvent(QInputMethodEvent* event) {
  event->accept();
  if (!fView) return;
  const QString& preedit = event->preeditString();
  const QString& commit = event->commitString();
  if (!fComposing && !preedit.isEmpty()) {
    // The composition replaces the selection and grows from where it stood.
    fView->IME_StartComposition();
    fComposing = true;
    sLONG end = 0;
    fView->GetSelection(fCompositionStart, end);
  }
  if (fComposing) {
    ReplaceComposition(commit.isEmpty() ? preedit : commit);
    if (preedit.isEmpty()) EndComposition();
  } else if (!commit.isEmpty()) {
    fView->DoKeyDown(VKeyEvent(FromQString(commit)));
  }
  Refresh();
}

void ViewWidget::ReplaceComposition(const QString& text) {
  fView->SelectRange(fCompositionStart, fView->GetCaretPosition());
  if (text.isEmpty()) {
    if (!fView->IsSelectionEmpty()) fView->DoClear();
  } else {
    fView->DoKeyDown(VKeyEvent(FromQString(text)));
  }
}

void ViewWidget::EndComposition() {
  if (!fComposing) return;
  fComposing = false;
  if (fView) fView->IME_EndComposition();
}

QRect ViewWidget::CaretRect() const {
  VPoint top;
  GReal height = 0;
  if (!fView || !fView->GetPosFromCharOffset(fView->GetCaretPosition(), top, height)) return {};
  const VPoint window = fView->FrameToHwnd(top);
  return ToWidgetRect(VRect(window.GetX(), window.GetY(), 1, height));
}

QVariant ViewWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return fView != nullptr && !fView->IsReadOnly();
    case Qt::ImCursorRectangle:
      return CaretRect();
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

sLONG ViewWidget::CountClick(const QMouseEvent& event) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  const bool near = (event.position() - fLastPressPoint).manhattanLength() <= QApplication::startDragDistance();
  const bool quick = now - fLastPressTime <= QApplication::styleHints()->mouseDoubleClickInterval();
  fClickCount = near && quick && fClickCount < kMaxClickCount ? fClickCount + 1 : 1;
  fLastPressPoint = event.position();
  fLastPressTime = now;
  return fClickCount;
}

void ViewWidget::DeliverMouse(QMouseEvent* event, bool press) {
  if (!fView) return;
  const uLONG modifiers = ModifiersFromQt(event->modifiers(), event->buttons() | event->button());
  VEventMgr::SetModifiers(ModifiersFromQt(event->modifiers(), event->buttons()));
  const VPoint window = ToWindowPoint(event->position());
  if (press) {
    // A click ends a composition where it stands.
    EndComposition();
    setFocus(Qt::MouseFocusReason);
    fView->DoMouseDown(VMouseEvent(window, modifiers, CountClick(*event)));
  } else {
    fView->DoMouseUp(VMouseEvent(window, modifiers));
  }
  event->accept();
  Refresh();
}

void ViewWidget::mousePressEvent(QMouseEvent* event) { DeliverMouse(event, true); }
// Qt reports the second press of a double click here; the count is kept as for any press.
void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event) { DeliverMouse(event, true); }
void ViewWidget::mouseReleaseEvent(QMouseEvent* event) { DeliverMouse(event, false); }

void ViewWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!fView) return;
  const uLONG modifiers = ModifiersFromQt(event->modifiers(), event->buttons());
  VEventMgr::SetModifiers(modifiers);
  fView->DoMouseMoved(VMouseEvent(ToWindowPoint(event->position()), modifiers));
  Refresh();
}

void ViewWidget::wheelEvent(QWheelEvent* event) {
  if (!fView) return;
  const QPointF notches = QPointF(event->angleDelta()) / kWheelUnitsPerNotch;
  if (event->modifiers() & Qt::ControlModifier) {
    if (notches.y() != 0) fView->SetZoom(fView->GetZoom() * std::pow(kWheelZoomStep, notches.y()));
  } else {
    // Touchpads give pixels; wheels give notches.
    const QPointF logical =
        event->pixelDelta().isNull() ? notches * kWheelPixelsPerNotch : QPointF(event->pixelDelta());
    const qreal ratio = PixelRatio();
    const VPoint origin = fView->GetVirtualOrigin();
    fView->SetVirtualOrigin(VPoint(origin.GetX() - static_cast<GReal>(logical.x() * ratio),
                                   origin.GetY() - static_cast<GReal>(logical.y() * ratio)));
  }
  event->accept();
  Refresh();
}

void ViewWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  if (fView) fView->SetFocus(true);
  Refresh();
}

void ViewWidget::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  EndComposition();
  if (fView) fView->SetFocus(false);
  Refresh();
}

uLONG ViewWidget::RunDrag(VDragAndDrop& drag) {
  auto* system = new QDrag(this);  // Qt deletes it once the drag is over
  system->setMimeData(MimeDataFromScrap(drag.GetScrap()).release());
  if (const VRefPtr<VPictureData>& image = drag.GetImage(); image && !image->GetBytes().empty()) {
    QPixmap pixmap;
    const std::string_view bytes = image->GetBytes();
    if (pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()))) {
      system->setPixmap(pixmap);
      system->setHotSpot(
          QPoint(static_cast<int>(drag.GetHotSpot().GetX()), static_cast<int>(drag.GetHotSpot().GetY())));
    }
  }
  const Qt::DropActions offered = QtActions(drag.GetActions());
  const Qt::DropAction taken =
      system->exec(offered, offered.testFlag(Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction);
  // The release that ended the drag went to the system, not to the widget.
  VEventMgr::SetModifiers(ModifiersFromQt(QApplication::keyboardModifiers(), QApplication::mouseButtons()));
  Refresh();
  return ActionsFromQt(taken);
}

VDragAndDrop& ViewWidget::DragForEvent(const QDropEvent& event) {
  // A drag of this process carries the drag object its view made; others bring MIME data.
  VDragAndDrop* own = event.source() ? VDragAndDrop::GetCurrent() : nullptr;
  if (own && fDrop.Get() != own) fDrop = VRefPtr<VDragAndDrop>(own);
  if (!fDrop) {
    fDrop = MakeRef<VDragAndDrop>(nullptr, ActionsFromQt(event.possibleActions()));
    if (event.mimeData()) FillScrapFromMimeData(*event.mimeData(), fDrop->GetScrap());
  }
  return *fDrop;
}

bool ViewWidget::DeliverDragOver(QDropEvent& event) {
  if (!fView) return false;
  const uLONG modifiers = ModifiersFromQt(event.modifiers(), event.buttons());
  VEventMgr::SetModifiers(modifiers);
  const uLONG action = DragForEvent(event).DragOver(*fView, VMouseEvent(ToWindowPoint(event.position()), modifiers));
  Refresh();
  if (action == kDragActionNone) return false;
  event.setDropAction(QtAction(action));
  event.accept();
  return true;
}

void ViewWidget::dragEnterEvent(QDragEnterEvent* event) {
  fDrop = nullptr;
  if (!DeliverDragOver(*event)) event->ignore();
}

void ViewWidget::dragMoveEvent(QDragMoveEvent* event) {
  if (!DeliverDragOver(*event)) event->ignore();
}

void ViewWidget::dragLeaveEvent(QDragLeaveEvent* event) {
  if (fDrop) fDrop->Leave();
  fDrop = nullptr;
  event->accept();
  Refresh();
}

void ViewWidget::dropEvent(QDropEvent* event) {
  if (!fView) return;
  const uLONG modifiers = ModifiersFromQt(event->modifiers(), event->buttons());
  VRefPtr<VDragAndDrop> drag(&DragForEvent(*event));
  fDrop = nullptr;
  // The drop ends our own drag at once: a move within the process is finished here.
  const uLONG action = drag->Drop(*fView, VMouseEvent(ToWindowPoint(event->position()), modifiers));
  if (action != kDragActionNone) {
    event->setDropAction(QtAction(action));
    event->accept();
  } else {
    event->ignore();
  }
  activateWindow();
  setFocus(Qt::OtherFocusReason);
  Refresh();
}

namespace {

// The items of a menu as Qt actions, submenus included; the one to show under the pointer is
// kept in `ioHighlighted`.
void AddMenuItems(QMenu& popup, const VMenu& menu, sLONG defaultItem, QAction*& ioHighlighted) {
  for (sLONG index = 0; index < menu.GetCount(); ++index) {
    const VMenuItem& item = menu.GetItems()[static_cast<size_t>(index)];
    if (item.separator) {
      popup.addSeparator();
      continue;
    }
    if (item.submenu) {
      QMenu* inner = popup.addMenu(ToQString(item.text));
      QAction* ignored = nullptr;
      AddMenuItems(*inner, *item.submenu, -1, ignored);
      continue;
    }
    QAction* action = popup.addAction(ToQString(item.text));
    action->setData(static_cast<int>(item.commandID));
    action->setEnabled(item.enabled);
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    if (index == defaultItem) ioHighlighted = action;
  }
}

}  // namespace

sLONG ViewWidget::ShowContextualMenu(const VMenu& menu, const VPoint& windowPoint, sLONG defaultItem) {
  QMenu popup(this);
  QAction* highlighted = nullptr;
  AddMenuItems(popup, menu, defaultItem, highlighted);
  const qreal ratio = PixelRatio();
  const QPoint at = viewport()->mapToGlobal(QPointF(windowPoint.GetX() / ratio, windowPoint.GetY() / ratio).toPoint());
  QAction* chosen = popup.exec(at, highlighted);
  return chosen ? static_cast<sLONG>(chosen->data().toInt()) : kNoCommandID;
}

}  // namespace nubo::host
