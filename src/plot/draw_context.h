// The record of one drawing, shared by the viewport, the axes and the tracer.
#pragma once

#include <QImage>
#include <cstdint>

#include "interp/fktint.h"

namespace orvana {

class Platform;

// The visible world rectangle of one drawing, each value rounded once from
// long double when SetUpViewport stores it.
struct WorldView {
  double XMin = 0;
  double XMax = 0;
  double YMin = 0;
  double YMax = 0;
  double XRange = 0;
  double YRange = 0;
};

// What a drawing is going through, for a progress display: the lines
// First..Last of a pass, or its tiles, counted alike.
enum class Sweep { Columns, Rows, Tiles };
struct SweepRange {
  Sweep Kind = Sweep::Columns;
  std::int32_t First = 0;
  std::int32_t Last = 0;
};

// Everything a drawing reads is in here or handed to it when it starts, so
// no thread that helps with it reads what the window may change meanwhile.
struct DrawContext {
  Platform& Window;
  // The interpreter's globals the drawing reads its fields with and leaves
  // P, VarQ and EvalError in; its workers evaluate on copies.
  InterpreterGlobals& Interpreter;
  std::int32_t SurfaceWidth = 0;
  std::int32_t SurfaceHeight = 0;
  double PixelsPerUnitX = 0;
  double PixelsPerUnitY = 0;
  std::int32_t OriginColumn = 0;
  std::int32_t OriginRow = 0;
  // The world point the pixel mapping measures from, and its pixel: the
  // origin, unless the view lies so far from it that its pixel leaves the
  // 32-bit range; then the view's centre.
  double AnchorX = 0;
  double AnchorY = 0;
  std::int32_t AnchorColumn = 0;
  std::int32_t AnchorRow = 0;
  WorldView View{};
  // Image pixels per picture pixel: the axes' lines, letters, arrowheads and
  // gaps grow with it, so a picture traced at a higher resolution looks the
  // same, only sharper. 1 is the described picture.
  double Scale = 1;
  QImage OffscreenImage{};
  std::int64_t RefreshInterval = 0;  // counter ticks in half a second
  std::int64_t LastRefresh = 0;
  SweepRange Sweeping{};  // set once per pass
};

}  // namespace orvana
