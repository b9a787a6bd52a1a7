// Zovarar, the program's one window: its controls at their fixed places,
// the handlers, and the drawing control, which runs each drawing on a
// worker thread so that the window never freezes.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

#include "plot/viewport.h"
#include "ui/functions_dialog.h"

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace orvana {

class DrawingSurface;
class PresetList;
class WindowPlatform;
struct FieldValues;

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

  // What the next drawing shows; FormShow starts from the described view.
  const ViewSetting& View() const { return view_; }
  void SetView(const ViewSetting& view) { view_ = view; }

  // "Geprüfte Darstellung": off at start, held for the session's drawings.
  bool VerifiedDrawing() const { return verifiedDrawing_; }

  // F1..F5 and K1..K5 as last set in "Funktionen und Konstanten…"; every
  // drawing starts with them.
  const UserTexts& UserFunctionTexts() const { return userTexts_; }

  // From the start of a drawing until its worker has returned, which for a
  // stopped drawing is a little after the stop request.
  bool WorkerRunning() const { return worker_.joinable(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreatePanels();
  void CreateInputControls();
  void CreateSpeedButtons();
  void SetTabOrder();
  void ConnectHandlers();

  bool Busy(std::function<void()> handler);
  void StopRequest();
  void Zoom(double (*change)(double zoom));
  FieldValues FieldSnapshot() const;
  void StartDrawing();
  void DrawingFinished(std::uint64_t number, const QString& failure);
  void EndWorker();
  void RunDeferredHandlers();
  void PaintRequest();
  bool WindowKey(QObject* watched, QEvent* event);
  bool RefuseUnverifiable();

  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QCheckBox* kurvenschar = nullptr;
  QPushButton* Button1 = nullptr;
  DrawingSurface* Paintbox1 = nullptr;
  PresetList* Liste1 = nullptr;

  std::thread worker_;
  std::unique_ptr<WindowPlatform> platform_;  // read by the worker
  std::uint64_t drawingNumber_ = 0;          // tells stale worker posts apart
  std::deque<std::function<void()>> deferred_;
  bool verifiedDrawing_ = false;
  ViewSetting view_;
  // From FormShow until the window system's first request to paint the
  // surface, which draws; later requests repaint the kept picture.
  bool firstPaintPending_ = false;
  UserTexts userTexts_;
};

}  // namespace orvana
