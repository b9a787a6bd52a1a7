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

constexpr double DefaultLow = -6;
constexpr double DefaultHigh = 6;

bool AtOrigin(const ViewSetting& view) { return view.CenterX == 0 && view.CenterY == 0; }

}  // namespace

// Views about the origin are the described ones and are never refused;
// drawing the view shown again leaves the history as it is.
void TZovarar::ChangeView(const ViewSetting& view) {
  if (!AtOrigin(view) && !HasResolution(view, Paintbox1->size())) {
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

void TZovarar::WheelZoom(int direction, QPoint at) {
  if (Busy([this, direction, at] { WheelZoom(direction, at); })) return;
  const double zoom = direction > 0 ? ZoomedIn(view_.Zoom) : ZoomedOut(view_.Zoom);
  ChangeView(ZoomedAbout(view_, Paintbox1->size(), at, zoom));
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
  ChangeView(Panned(view_, Paintbox1->size(), shift));
}

void TZovarar::ZoomToRectangle(QRect pixels) {
  if (Busy([this, pixels] { ZoomToRectangle(pixels); })) return;
  ChangeView(FittedTo(view_, Paintbox1->size(), pixels));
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
// value the drawing's sign came from.
void TZovarar::PointerMoved(QPoint at) {
  pointerInside_ = true;
  if (WorkerRunning() || Paintbox1->Image().isNull()) return;
  const QSize size = Paintbox1->size();
  const WorldPoint point = SamplePoint(ViewOfSetting(DefaultLow, DefaultHigh, drawnView_, size.width(), size.height()),
                                       size, at);
  pointerValue_->Request(point.X, point.Y);
}

void TZovarar::PointerEvaluated(double x, double y, double value, int error) {
  if (WorkerRunning() || !pointerInside_) return;
  const QSize size = Paintbox1->size();
  const WorldView view = ViewOfSetting(DefaultLow, DefaultHigh, drawnView_, size.width(), size.height());
  const int decimals = DecimalsFor(view.XRange / size.width());
  status_->ShowPointer(x, y, decimals, value, error, shownP_);
}

// The family is counted once, at its first curve, by the tracers' own
// additions.
void TZovarar::CurveBegun(std::int64_t number, double p, double end, double step) {
  if (number == 1) curveTotal_ = static_cast<std::int64_t>(ParametersFrom(p, end, step, CountedCurves).size());
  shownP_ = p;
  pointerValue_->SetParameter(p);
  status_->ShowCurve(number, curveTotal_, p);
}

}  // namespace orvana
