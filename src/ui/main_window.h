// Zovarar, the program's one window: its controls at their fixed places,
// the handlers, and the drawing control, which runs each drawing on a
// worker thread so that the window never freezes.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plot/drawing.h"
#include "plot/viewport.h"
#include "ui/functions_dialog.h"
#include "ui/shown_drawing.h"
#include "work/work_file.h"

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSlider;

namespace orvana {

class DrawingSurface;
class PointerValue;
class PresetList;
class StatusLine;
class WindowPlatform;
struct FieldValues;
struct InterpreterGlobals;

// The slider's positions at most; a longer family is cut there.
inline constexpr std::size_t SliderPositions = 10000;

class TZovarar : public QWidget {
  Q_OBJECT

 public:
  explicit TZovarar(QWidget* parent = nullptr);
  ~TZovarar() override;

  // The handlers. While a drawing runs, each of them is only a stop request.
  void pb1Click();
  void Speed1Click();
  void Speed2Click();
  void Speed3Click();
  void Liste1Click();
  void FormShow();
  void SaveImageClick();
  void CopyImageClick();
  void FunctionsClick();
  void SurfaceMenu(QPoint globalPosition);
  void VerifiedDrawingClick();
  void AxisLabelsClick();
  void ZoomToRectangleClick();
  void ViewBackClick();
  void ViewForwardClick();
  void SaveWorkClick();
  void OpenWorkClick();
  void RestoreSessionClick();
  void PlayClick();
  void ExportClick();
  void PrintClick();
  void FamilyClick();
  void QuitClick();
  void AboutClick();
  void HelpClick();

  // What the next drawing shows; FormShow starts from the described view.
  const ViewSetting& View() const { return view_; }
  void SetView(const ViewSetting& view) { view_ = view; }
  // Draws `view`, the current one kept for "Ansicht zurück"; a view off the
  // origin without coordinates to draw with is refused and draws nothing.
  void ChangeView(const ViewSetting& view);

  // "Geprüfte Darstellung": off at start, held for the session's drawings.
  bool VerifiedDrawing() const { return verifiedDrawing_; }
  // "Achsen beschriften": off at start, so the described picture has none.
  bool AxisLabelsOn() const { return axisLabels_; }
  bool Playing() const { return playing_; }
  bool FamilyOn() const;
  // Whether "Ansicht zurück" and "Ansicht vor" have a view to walk to.
  bool CanGoBack() const { return !viewsBack_.empty(); }
  bool CanGoForward() const { return !viewsForward_.empty(); }
  // The draw button's and the play button's captions, which the menu
  // entries of the same commands show.
  QString DrawCaption() const;
  QString PlayCaption() const;

  // The window's work as a file keeps it, and the other way round; taking
  // one draws nothing by itself.
  Work CurrentWork() const;
  void TakeWork(const Work& work);
  // Opens the work file and draws it; what is wrong with it is said in a
  // message, and the window stays as it was.
  void OpenWork(const QString& path);
  // Where the last session's work is kept, in the user's config folder.
  static QString LastSessionPath();

  // F1..F5 and K1..K5 as last set in "Funktionen und Konstanten…"; every
  // drawing starts with them.
  const UserTexts& UserFunctionTexts() const { return userTexts_; }

  // From the start of a drawing until its worker has returned, which for a
  // stopped drawing is a little after the stop request.
  bool WorkerRunning() const { return worker_.joinable(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreatePanels();
  void CreateInputControls();
  void CreateSpeedButtons();
  void SetTabOrder();
  void SetToolTips();
  void ConnectHandlers();

  void CreateStatusStrip();
  void CreateMenuBar();
  void RefreshMenu(QMenu& menu);
  void LayOutClientArea();
  // The surface's size in device pixels, which a drawing is made in, and
  // the world x of its edges at zoom 1.
  QSize DeviceSize() const;
  double DeviceRatio() const;
  ViewSpan Span() const;
  QPoint DevicePoint(QPoint at) const;
  void DrawWheelTarget();
  DrawingRequest Request() const;
  void SurfaceResized();
  void RedrawResized();
  void FollowEquation();
  bool Busy(std::function<void()> handler);
  void StopRequest();
  void EndDrawingState();
  void StartDrawingNow(std::optional<double> sliderP = std::nullopt);
  void Zoom(double (*change)(double zoom));
  void WheelZoom(int direction, QPoint at);
  void Pan(QPoint shift);
  void ZoomToRectangle(QRect pixels);
  void GestureBegun();
  void WalkHistory(std::vector<ViewSetting>& from, std::vector<ViewSetting>& to);
  void PointerMoved(QPoint at);
  void PointerEvaluated(double x, double y, double value, int error);
  void CurveBegun(std::int64_t number, double p, double end, double step);
  void SliderChanged(int index);
  void DrawSliderPosition();
  void SetSliderValues(const std::vector<double>& values);
  void PostSliderValues(FieldValues fields, const InterpreterGlobals& g, std::uint64_t number);
  void QueueNextFrame();
  void AdvanceAnimation();
  void StopPlaying();
  void SaveLastSession() const;
  FieldValues FieldSnapshot() const;
  void StartDrawing(std::optional<double> sliderP);
  void DrawingFinished(std::uint64_t number, const QString& failure);
  void EndWorker();
  void RunDeferredHandlers();
  void PaintRequest();
  bool WindowKey(QObject* watched, QEvent* event);
  bool RefuseUnverifiable();
  bool ShowsItsDrawing() const;

  QMenuBar* menuBar_ = nullptr;
  QWidget* client_ = nullptr;  // the described client area and the strip below it
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QCheckBox* kurvenschar = nullptr;
  QPushButton* Button1 = nullptr;
  DrawingSurface* Paintbox1 = nullptr;
  PresetList* Liste1 = nullptr;
  StatusLine* status_ = nullptr;
  QSlider* Slider = nullptr;
  QPushButton* PlayButton = nullptr;
  PointerValue* pointerValue_ = nullptr;

  std::thread worker_;
  std::unique_ptr<WindowPlatform> platform_;  // read by the worker
  std::uint64_t drawingNumber_ = 0;          // tells stale worker posts apart
  std::deque<std::function<void()>> deferred_;
  bool verifiedDrawing_ = false;
  bool axisLabels_ = false;
  ViewSetting view_;
  ViewSetting drawnView_;  // of the picture shown, for the pointer
  ViewSpan drawnSpan_;
  QSize drawnSize_;
  std::vector<ViewSetting> viewsBack_;
  std::vector<ViewSetting> viewsForward_;
  // The P of each slider position, from the last drawing's fields.
  std::vector<double> sliderValues_;
  std::optional<int> sliderPending_;  // a position still to draw
  bool sliderDeferred_ = false;
  // The view the wheel's notches have asked for and that is still to draw.
  std::optional<ViewSetting> wheelTarget_;
  bool wheelDeferred_ = false;
  QTimer resizeRedraw_;  // a resized surface is drawn anew once the size settles
  bool resizeDeferred_ = false;
  bool playing_ = false;
  int playDirection_ = 1;
  QElapsedTimer frameClock_;  // since the animation's last picture was asked for
  std::int64_t curveTotal_ = 0;
  double shownP_ = 0;  // of the last curve begun
  bool pointerInside_ = false;
  // From FormShow until the window system's first request to paint the
  // surface, which draws; later requests repaint the kept picture.
  bool firstPaintPending_ = false;
  UserTexts userTexts_;
  std::optional<ShownDrawing> shown_;  // the last drawing, for export and print
};

}  // namespace orvana
