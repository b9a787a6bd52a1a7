// What the pointer does to the view, the view history, and the status line:
// the pointer's place and F there, or the progress of a drawing.
#include <QApplication>

#include "plot/curve_family.h"
#include "plot/platform.h"
#include "plot/viewport.h"
#include "ui/drawing_surface.h"
#include "ui/main_window.h"
#include "ui/pointer_value.h"
#include "ui/status_line.h"

namespace orvana {

namespace {

// Beyond this a family's curves are not counted for "Kurve 7 von 391".
constexpr std::size_t CountedCurves = 1'000'000;

bool AtOrigin(const ViewSetting& view) { return view.CenterX == 0 && view.CenterY == 0; }

}  // namespace

// Views about the origin are the described ones and are never refused;
// drawing the view shown again leaves the history as it is.
void TZovarar::ChangeView(const ViewSetting& view) {
  if (!AtOrigin(view) && !HasResolution(view, DeviceSize(), Span())) {
    Paintbox1->CancelGesture();
    QApplication::beep();
    return;
  }
  if (view != view_) {
    viewsBack_.push_back(view_);
    viewsForward_.clear();
    view_ = view;
  }
  StartDrawingNow();
}

// The surface's size in device pixels: a drawing is made in them, and a
// window pixel's place is the device pixel at its top left.
double TZovarar::DeviceRatio() const { return Paintbox1->devicePixelRatioF(); }

QSize TZovarar::DeviceSize() const {
  const double ratio = DeviceRatio();
  return {qRound(Paintbox1->width() * ratio), qRound(Paintbox1->height() * ratio)};
}

QPoint TZovarar::DevicePoint(QPoint at) const {
  const double ratio = DeviceRatio();
  return {qRound(at.x() * ratio), qRound(at.y() * ratio)};
}

ViewSpan TZovarar::Span() const { return SpanAtDescribedScale(DeviceSize().width(), DeviceRatio()); }

// A notch during a drawing stops it and still counts: the notches add up
// on the view last asked for, and that view is drawn once the stopped
// drawing has returned, however many came meanwhile.
void TZovarar::WheelZoom(int direction, QPoint at) {
  const ViewSetting from = wheelTarget_.value_or(view_);
  const double zoom = direction > 0 ? ZoomedIn(from.Zoom) : ZoomedOut(from.Zoom);
  wheelTarget_ = ZoomedAbout(from, DeviceSize(), DevicePoint(at), zoom, Span());
  if (DrawingIdle.load() == 0) StopRequest();
  DrawWheelTarget();
}

void TZovarar::DrawWheelTarget() {
  if (!wheelTarget_) return;
  if (WorkerRunning()) {
    if (!wheelDeferred_) {
      wheelDeferred_ = true;
      deferred_.push_back([this] {
        wheelDeferred_ = false;
        DrawWheelTarget();
      });
    }
    return;
  }
  const ViewSetting target = *wheelTarget_;
  wheelTarget_.reset();
  ChangeView(target);
}

// A press on the picture while a drawing runs is a stop request, like every
// other handler's; the picture does not move.
void TZovarar::GestureBegun() {
  if (DrawingIdle.load() != 0 && !WorkerRunning()) return;
  Paintbox1->CancelGesture();
  if (DrawingIdle.load() == 0) StopRequest();
}

void TZovarar::Pan(QPoint shift) {
  if (Busy([this, shift] { Pan(shift); })) return;
  ChangeView(Panned(view_, DeviceSize(), DevicePoint(shift), Span()));
}

void TZovarar::ZoomToRectangle(QRect pixels) {
  if (Busy([this, pixels] { ZoomToRectangle(pixels); })) return;
  ChangeView(FittedTo(view_, DeviceSize(), QRect(DevicePoint(pixels.topLeft()), DevicePoint(pixels.bottomRight())),
                      Span()));
}

void TZovarar::ZoomToRectangleClick() {
  if (Busy([this] { ZoomToRectangleClick(); })) return;
  Paintbox1->ArmRectangle();
}

void TZovarar::ViewBackClick() {
  if (Busy([this] { ViewBackClick(); })) return;
  WalkHistory(viewsBack_, viewsForward_);
}

void TZovarar::ViewForwardClick() {
  if (Busy([this] { ViewForwardClick(); })) return;
  WalkHistory(viewsForward_, viewsBack_);
}

void TZovarar::WalkHistory(std::vector<ViewSetting>& from, std::vector<ViewSetting>& to) {
  if (from.empty()) return;
  to.push_back(view_);
  view_ = from.back();
  from.pop_back();
  StartDrawingNow();
}

// The value is asked for the sample the pixel shows, so that it is the
// value the drawing's sign came from; while the picture is dragged, the
// pixel is the one of the picture under the pointer.
void TZovarar::PointerMoved(QPoint at) {
  pointerInside_ = true;
  if (WorkerRunning() || Paintbox1->Image().isNull()) return;
  const QSize size = drawnSize_;
  const WorldView view = ViewOfSetting(drawnSpan_.Low, drawnSpan_.High, drawnView_, size.width(), size.height());
  const WorldPoint point = SamplePoint(view, size, DevicePoint(at - Paintbox1->Shift()));
  pointerValue_->Request(point.X, point.Y);
}

void TZovarar::PointerEvaluated(double x, double y, double value, int error) {
  if (WorkerRunning() || !pointerInside_) return;
  const QSize size = drawnSize_;
  const WorldView view = ViewOfSetting(drawnSpan_.Low, drawnSpan_.High, drawnView_, size.width(), size.height());
  status_->ShowPointer(x, y, view.XRange / size.width(), value, error, shownP_);
}

// The family is counted once, at its first curve, by the tracers' own
// additions.
void TZovarar::CurveBegun(std::int64_t number, double p, double end, double step) {
  if (number == 1) curveTotal_ = static_cast<std::int64_t>(ParametersFrom(p, end, step, CountedCurves).size());
  shownP_ = p;
  pointerValue_->SetParameter(p);
  status_->ShowCurve(number, curveTotal_, p);
}

// A resized surface shows its new part of the plane once the size has
// settled; a drawing that runs then is stopped and made anew at the new
// size. An animation takes the size with its next picture.
void TZovarar::SurfaceResized() {
  if (firstPaintPending_ || drawnSize_.isEmpty() || DeviceSize() == drawnSize_) return;
  resizeRedraw_.start();
}

void TZovarar::RedrawResized() {
  if (playing_ || DeviceSize() == drawnSize_) return;
  if (DrawingIdle.load() == 0) EndDrawingState();
  if (WorkerRunning()) {
    if (!resizeDeferred_) {
      resizeDeferred_ = true;
      deferred_.push_back([this] {
        resizeDeferred_ = false;
        RedrawResized();
      });
    }
    return;
  }
  StartDrawingNow();
}

}  // namespace orvana
