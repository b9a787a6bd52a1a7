// orvana-cli render: what the window's drawing surface shows, into a PNG.
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>

#include "commands.h"
#include "interp/fktint.h"
#include "plot/drawing.h"
#include "plot/equation_reading.h"
#include "plot/presets.h"
#include "plot/surface_image.h"
#include "plot/verified_tracer.h"
#include "plot/viewport.h"
#include "interp/text_encoding.h"

namespace orvana::cli {
namespace {

using nlohmann::json;

constexpr int MaxSide = 8192;  // 256 MB of image at most

struct RenderOptions {
  std::string equation = "X*X+Y*Y-4";
  std::string preset;
  FieldValues fields;
  UserDefinitions definitions;  // UTF-8 until applied
  std::optional<double> zoom;
  std::optional<unsigned> zoomIn;
  std::optional<unsigned> zoomOut;
  std::string size = "755x681";
  std::string output;
  bool json = false;
  bool verified = false;
};

// Shows "curve k of n" on a terminal, at most as often as the tracer
// processes events (every half second).
class CommandLinePlatform : public HeadlessPlatform {
 public:
  CommandLinePlatform(FieldValues fields, bool showProgress)
      : HeadlessPlatform(std::move(fields)), showProgress_(showProgress) {}
  ~CommandLinePlatform() override {
    if (shown_) std::fputs("\r\033[K", stderr);
  }

  // Counts the remaining values by the tracer's own additions, so the total
  // is exact unless the equation stores into P; a bound keeps it cheap.
  void CurveBegun(std::int64_t number, double p, double end, double step) override {
    number_ = total_ = number;
    for (int i = 0; i < 1'000'000; ++i) {
      p = static_cast<long double>(p) + step;
      if (!(p <= end)) break;
      ++total_;
    }
  }

  void ProcessPendingEvents() override {
    if (!showProgress_) return;
    std::fprintf(stderr, "\rcurve %lld of %lld", static_cast<long long>(number_), static_cast<long long>(total_));
    std::fflush(stderr);
    shown_ = true;
  }

 private:
  bool showProgress_;
  bool shown_ = false;
  std::int64_t number_ = 0;
  std::int64_t total_ = 0;
};

QSize ParseSize(const std::string& text) {
  static const std::regex pattern(R"(([0-9]{1,5})x([0-9]{1,5}))");
  std::smatch match;
  if (std::regex_match(text, match, pattern)) {
    const int w = std::stoi(match[1]);
    const int h = std::stoi(match[2]);
    if (w >= 1 && h >= 1 && w <= MaxSide && h <= MaxSide) return {w, h};
  }
  throw CLI::ValidationError("--size", "expected WxH with each side from 1 to " + std::to_string(MaxSide) +
                                           ", got \"" + text + "\"");
}

// The zoom buttons' presses from 1.0, or a factor given outright.
double ChooseZoom(const RenderOptions& options) {
  double zoom = options.zoom.value_or(1.0);
  for (unsigned i = 0; i < options.zoomIn.value_or(0) && std::isnormal(zoom); ++i) zoom = ZoomedIn(zoom);
  for (unsigned i = 0; i < options.zoomOut.value_or(0) && std::isfinite(zoom); ++i) zoom = ZoomedOut(zoom);
  if (!std::isnormal(zoom) || zoom < 0)
    throw CLI::ValidationError("zoom", "the zoom factor must be a positive finite number");
  return zoom;
}

// As the equation field does on typing: a to z become upper case. UTF-8.
std::string TypedEquation(const RenderOptions& options) {
  std::string text = options.equation;
  if (!options.preset.empty()) {
    const auto preset = FindPreset(options.preset);
    if (!preset) throw CLI::ValidationError("--preset", "no preset is named \"" + options.preset + "\"");
    text = preset->Equation;
  }
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return text;
}

FieldValues FieldsFor(const RenderOptions& options) {
  FieldValues fields = options.fields;
  fields.Equation = Utf8ToWindows1252(TypedEquation(options));
  fields.ParamStart = Utf8ToWindows1252(fields.ParamStart);
  fields.ParamEnd = Utf8ToWindows1252(fields.ParamEnd);
  fields.ParamStep = Utf8ToWindows1252(fields.ParamStep);
  return fields;
}

json Number(double v) {
  if (std::isfinite(v)) return v;
  return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
}

std::int64_t CountPixels(const QImage& image, QRgb colour) {
  std::int64_t count = 0;
  const int width = image.width();
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    count += std::count_if(line, line + width, [&](QRgb pixel) { return ((pixel ^ colour) & 0xFFFFFF) == 0; });
  }
  return count;
}

// The same list the window's equation field hints at, first one first.
json ReadingFailures(const std::string& equation, const std::string& typed) {
  json list = json::array();
  for (const ReadingFailure& failure : EquationReadingFailures(equation))
    list.push_back({{"kind", ReadingFailureKindName(failure.Kind)},
                    {"position", failure.Position},
                    {"length", failure.Length},
                    {"message", DescribeReadingFailure(failure, typed)}});
  return list;
}

json Summary(const std::string& equation, const std::string& typed, const Drawing& drawing, double zoom,
             bool verified, double elapsedMs) {
  const HitBox& box = drawing.Trace.LastHitBox;
  const WorldView& view = drawing.View;
  json summary{
      {"equation", Windows1252ToUtf8(equation)},
      {"reading_failures", ReadingFailures(equation, typed)},
      {"zoom", Number(zoom)},
      {"width", drawing.Image.width()},
      {"height", drawing.Image.height()},
      {"view", {{"x_min", Number(view.XMin)}, {"x_max", Number(view.XMax)},
                {"y_min", Number(view.YMin)}, {"y_max", Number(view.YMax)}}},
      {"hitbox", {{"min_column", box.MinColumn}, {"max_column", box.MaxColumn},
                  {"min_row", box.MinRow}, {"max_row", box.MaxRow}}},
      {"curves", drawing.Trace.Curves},
      {"param_p", Number(Globals().ParamP)},
      {"step", Number(drawing.Trace.Step)},
      {"marked_pixels", CountPixels(drawing.Image, qRgb(0, 0, 255))},
      {"evaluations", drawing.Trace.Evaluations},
      {"elapsed_ms", elapsedMs},
  };
  if (verified) {
    summary["verified"] = true;
    summary["on_curve"] = summary["marked_pixels"];
    summary["undecided"] = CountPixels(drawing.Image, UndecidedColour);
  }
  return summary;
}

// Nothing is drawn and nothing written; the exit status tells it apart
// from a failure.
void Refuse(const std::string& equation, const std::string& name, bool asJson) {
  const std::string reason = UnverifiableReason(name);
  if (asJson) {
    std::cout << json{{"equation", Windows1252ToUtf8(equation)}, {"verified", false}, {"reason", reason}}.dump(2)
              << '\n';
  }
  std::cerr << "orvana-cli render: " << reason << '\n';
  throw CLI::RuntimeError(2);
}

// Fonts need a QGuiApplication; the offscreen platform needs no display.
void RunRender(const RenderOptions& options) {
  if (options.output.empty() && !options.json)
    throw CLI::ValidationError("render", "nothing to do: give -o FILE.png, --json or both");
  const QSize size = ParseSize(options.size);
  const double zoom = ChooseZoom(options);
  const FieldValues fields = FieldsFor(options);
  // The drawing's threads ready themselves while Qt starts.
  PrepareDrawings(size);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int argc = 1;
  char name[] = "orvana-cli";
  char* argv[] = {name, nullptr};
  QGuiApplication application(argc, argv);

  CommandLinePlatform platform(fields, isatty(STDERR_FILENO) != 0);
  // Only a written image shows the axes. "elapsed_ms" is the drawing's
  // time, not the process's first font lookup.
  const bool axes = !options.output.empty();
  if (axes) LoadAxesFont();
  const auto start = std::chrono::steady_clock::now();
  InterpreterGlobals& g = Globals();
  ApplyUserDefinitions(InWindows1252(options.definitions), g);
  DrawingIdle = 0;
  const Drawing drawing =
      RunDrawing(platform, g,
                 {.Size = size, .View = {.Zoom = zoom}, .Options = {.Verified = options.verified}, .Axes = axes});
  DrawingIdle = 1;
  if (!drawing.Trace.Unverifiable.empty()) Refuse(fields.Equation, drawing.Trace.Unverifiable, options.json);
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;

  if (!options.output.empty() && !WithPalette(drawing.Image).save(QFile::decodeName(options.output.c_str()), "PNG")) {
    // CLI11 prints no message for a runtime error, only its exit code.
    std::cerr << "orvana-cli render: cannot write \"" << options.output << "\"\n";
    throw CLI::RuntimeError(1);
  }
  if (options.json)
    std::cout << Summary(fields.Equation, TypedEquation(options), drawing, zoom, options.verified, elapsed.count())
                     .dump(2)
              << '\n';
}

}  // namespace

void AddRenderCommand(CLI::App& app) {
  auto options = std::make_shared<RenderOptions>();
  CLI::App* render = app.add_subcommand("render", RenderDescription);
  auto* equation = render->add_option("--equation", options->equation,
                                      "the right-hand side F of 0 = F(X, Y), as typed (default X*X+Y*Y-4); "
                                      "write --equation=-X... for a leading minus");
  render->add_option("--preset", options->preset, "take the equation of the preset with this name")
      ->excludes(equation);
  render->add_option("--pstart", options->fields.ParamStart, "text of the P start field (default 1)");
  render->add_option("--pend", options->fields.ParamEnd, "text of the P end field (default 4)");
  render->add_option("--pstep", options->fields.ParamStep, "text of the P step field (default 1)");
  render->add_flag("--family", options->fields.Family, "draw a family of curves over P");
  AddUserDefinitionOptions(*render, options->definitions);
  auto* zoom = render->add_option("--zoom", options->zoom, "the zoom factor (default 1)");
  auto* zoomIn = render->add_option("--zoom-in", options->zoomIn, "presses of the zoom-in button from 1");
  auto* zoomOut = render->add_option("--zoom-out", options->zoomOut, "presses of the zoom-out button from 1");
  zoom->excludes(zoomIn)->excludes(zoomOut);
  zoomIn->excludes(zoomOut);
  render->add_option("--size", options->size, "surface size WxH (default 755x681)");
  render->add_option("-o,--output", options->output, "the PNG file to write");
  render->add_flag("--json", options->json, "print a JSON summary of the drawing on standard output");
  render->add_flag("--verified", options->verified,
                   "prove every pixel: blue on the curve, orange undecided; an equation that cannot be "
                   "verified is refused with exit status 2");
  render->callback([options] { RunRender(*options); });
}

}  // namespace orvana::cli
