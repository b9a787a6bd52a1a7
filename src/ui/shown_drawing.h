// What the window's last drawing was made of, so that it can be traced
// anew for a file or a printer.
#pragma once

#include <cstdint>
#include <optional>

#include "interp/fktint.h"
#include "plot/drawing.h"
#include "plot/platform.h"
#include "plot/user_definitions.h"

namespace orvana {

struct ShownDrawing {
  FieldValues Fields;  // as the drawing read them; a slider's curve reads its start field as P
  UserDefinitions Definitions;
  DrawingRequest Request;
  std::optional<double> SliderP;
  InterpreterGlobals Interpreter;  // as the drawing began, before the definitions
  std::uint64_t Number = 0;        // the window's count of its drawings
};

// The drawing's interpreter as the window's drawing had it when it read
// its fields: the definitions applied, then the slider's P.
InterpreterGlobals StartingInterpreter(const ShownDrawing& shown);

}  // namespace orvana
