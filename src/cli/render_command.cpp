// orvana-cli render: what the window's drawing surface shows, into a PNG.
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <fontconfig/fontconfig.h>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "commands.h"
#include "interp/fktint.h"
#include "json_text.h"
#include "export/export.h"
#include "plot/curve_family.h"
#include "plot/drawing.h"
#include "plot/equation_reading.h"
#include "plot/presets.h"
#include "plot/surface_image.h"
#include "plot/verified_tracer.h"
#include "plot/viewport.h"
#include "work/work_file.h"
#include "interp/text_encoding.h"
#include "storage/atomic_file.h"
#include "process/process_setup.h"
#include "process/qt_messages.h"

namespace orvana::cli {
namespace {

using nlohmann::json;

constexpr int MaxSide = 8192;  // 256 MB of image at most
constexpr std::size_t MaxFrames = 10000;

struct RenderOptions {
  std::string equation = "X*X+Y*Y-4";
  std::string preset;
  FieldValues fields;
  UserDefinitions definitions;  // UTF-8 until applied
  std::optional<double> zoom;
  std::optional<unsigned> zoomIn;
  std::optional<unsigned> zoomOut;
  std::string size = "755x681";
  std::string center;  // "X,Y"
  std::string output;
  bool json = false;
  bool verified = false;
  bool axisLabels = false;
  std::string frames;    // a folder for one PNG per P
  std::string work;      // a work file to draw
  std::string saveWork;  // the work file of this drawing
  int scale = 1;         // the output's pixels per picture pixel
};

// Ends the command with a message; CLI11 prints none for a runtime error,
// only its exit status.
[[noreturn]] void Fail(const std::string& message, int status = FailureStatus) {
  std::cerr << "orvana-cli render: " << message << '\n';
  throw CLI::RuntimeError(status);
}

[[noreturn]] void FailToWrite(const std::string& path, std::error_code error) {
  Fail("cannot write \"" + path + "\": " + ReasonText(error.value()));
}

// Shows "curve k of n" on a terminal, at most as often as the tracer
// processes events (every half second).
class CommandLinePlatform : public HeadlessPlatform {
 public:
  CommandLinePlatform(FieldValues fields, bool showProgress)
      : HeadlessPlatform(std::move(fields)), showProgress_(showProgress) {}
  ~CommandLinePlatform() override {
    if (shown_) std::fputs("\r\033[K", stderr);
  }

  // Counts the values by the tracer's own additions once, at the first
  // curve, so the total is exact unless the equation stores into P (then
  // it grows with the curves); a bound keeps it cheap.
  void CurveBegun(std::int64_t number, double p, double end, double step) override {
    number_ = number;
    if (!showProgress_ || total_ >= number) return;
    total_ = number;
    if (number > 1) return;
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

// "WxH", each side from 1 to MaxSide in decimal digits.
QSize ParseSize(const std::string& text) {
  const auto side = [](std::string_view digits, int& out) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return !digits.empty() && digits.front() != '-' && digits.front() != '+' && error == std::errc() &&
           end == digits.data() + digits.size() && out >= 1 && out <= MaxSide;
  };
  const std::size_t x = text.find('x');
  int w = 0;
  int h = 0;
  if (x != std::string::npos && side(std::string_view(text).substr(0, x), w) &&
      side(std::string_view(text).substr(x + 1), h))
    return {w, h};
  throw CLI::ValidationError("--size", "expected WxH with each side from 1 to " + std::to_string(MaxSide) +
                                           ", got \"" + text + "\"");
}

// The zoom buttons' presses from 1.0, or a factor given outright; the
// drawing needs a positive normal factor.
double ChooseZoom(const RenderOptions& options) {
  if (options.zoom && !(*options.zoom > 0 && std::isfinite(*options.zoom)))
    throw CLI::ValidationError("--zoom", "the zoom factor must be a positive finite number");
  if (options.zoom && !std::isnormal(*options.zoom))
    throw CLI::ValidationError("--zoom", "the zoom factor " + ShortestText(*options.zoom) +
                                             " is below the smallest normal number");
  double zoom = options.zoom.value_or(1.0);
  for (unsigned i = 0; i < options.zoomIn.value_or(0) && std::isnormal(zoom); ++i) zoom = ZoomedIn(zoom);
  for (unsigned i = 0; i < options.zoomOut.value_or(0) && std::isfinite(zoom); ++i) zoom = ZoomedOut(zoom);
  if (!std::isfinite(zoom))
    throw CLI::ValidationError("--zoom-out", std::to_string(*options.zoomOut) + " presses overflow the zoom factor");
  if (!std::isnormal(zoom))
    throw CLI::ValidationError("--zoom-in", std::to_string(*options.zoomIn) +
                                                " presses take the zoom factor below the smallest normal number");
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

// Two numbers with a point for decimals, as C writes them: "1.5,-2".
ViewSetting WithCenter(const RenderOptions& options, double zoom) {
  ViewSetting view{.Zoom = zoom};
  if (options.center.empty()) return view;
  const std::size_t comma = options.center.find(',');
  const auto number = [&](std::string_view text, double& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(out);
  };
  const std::string_view text = options.center;
  if (comma == std::string::npos || !number(text.substr(0, comma), view.CenterX) ||
      !number(text.substr(comma + 1), view.CenterY))
    throw CLI::ValidationError("--center", "expected X,Y with two finite numbers, got \"" + options.center + "\"");
  return view;
}

// The window's loader and its checks; a refused file is a failure (1), as
// in the window, with the window's reason.
void ApplyWork(RenderOptions& options) {
  const WorkReading reading = ReadWorkFile(options.work);
  if (!reading.Read) Fail("cannot open the work \"" + options.work + "\": " + reading.Problem);
  const Work& work = *reading.Read;
  options.equation = work.Equation;
  options.fields.ParamStart = work.ParamStart;
  options.fields.ParamEnd = work.ParamEnd;
  options.fields.ParamStep = work.ParamStep;
  options.fields.Family = work.Family;
  options.definitions = {work.Functions, work.Constants};
  options.zoom = work.Zoom;
  char center[64];
  std::snprintf(center, sizeof center, "%.17g,%.17g", work.CenterX, work.CenterY);
  options.center = center;
  options.verified = work.Verified;
  options.axisLabels = work.AxisLabels;
}

// What this drawing is, as the window would keep it.
Work WorkOf(const RenderOptions& options, const ViewSetting& view) {
  Work work;
  work.Name = options.preset;
  work.Equation = TypedEquation(options);
  work.ParamStart = options.fields.ParamStart;
  work.ParamEnd = options.fields.ParamEnd;
  work.ParamStep = options.fields.ParamStep;
  work.Family = options.fields.Family;
  work.Zoom = view.Zoom;
  work.CenterX = view.CenterX;
  work.CenterY = view.CenterY;
  work.Verified = options.verified;
  work.AxisLabels = options.axisLabels;
  work.Functions = options.definitions.Functions;
  work.Constants = options.definitions.Constants;
  return work;
}

void SaveWork(const RenderOptions& options, const ViewSetting& view) {
  if (const std::error_code error = SaveWorkFile(options.saveWork, WorkOf(options, view)))
    FailToWrite(options.saveWork, error);
}

// Nothing is drawn and nothing written; the exit status tells it apart
// from a failure.
void Refuse(const std::string& equation, const std::string& name, bool asJson) {
  const std::string reason = UnverifiableReason(name);
  if (asJson) {
    std::cout << JsonText(json{{"equation", Windows1252ToUtf8(equation)}, {"verified", false}, {"reason", reason}}, 2)
              << '\n';
  }
  Fail(reason, UsageStatus);
}

// Written all or nothing; empty bytes are a picture that could not be
// encoded, for want of memory.
void WriteBytes(const std::string& bytes, const std::string& path) {
  const std::error_code error =
      bytes.empty() ? std::make_error_code(std::errc::not_enough_memory) : SaveFile(path, bytes);
  if (error) FailToWrite(path, error);
}

// Encoded in memory first, so that a failure to write leaves an existing
// file as it was.
void WritePng(const QImage& image, const std::string& path) { WriteBytes(PngBytes(image), path); }

// One drawing at the given request, with the drawing flag set around it.
// The image is made first, so running out of memory shows there.
Drawing DrawOnce(Platform& platform, const DrawingRequest& request) {
  DrawingIdle = 0;
  try {
    Drawing drawing = RunDrawing(platform, Globals(), request);
    DrawingIdle = 1;
    return drawing;
  } catch (const std::invalid_argument&) {
    DrawingIdle = 1;
    Fail("not enough memory for an image of " + std::to_string(request.Size.width()) + "x" +
         std::to_string(request.Size.height()) + " pixels");
  }
}

// Frame k is the family's k-th curve alone: the start field reads P, which
// holds that curve's value, so every other field means what it means in
// the family.
void RenderFrames(const RenderOptions& options, const FieldValues& fields, const DrawingRequest& request) {
  FieldValues family = fields;
  family.Family = true;
  HeadlessPlatform familyFields(family);
  const std::vector<double> values = FamilyParameters(familyFields, Globals(), MaxFrames + 1);
  if (values.size() > MaxFrames)
    throw CLI::ValidationError("--frames", "the family has more than " + std::to_string(MaxFrames) + " curves");
  std::error_code error;
  std::filesystem::create_directories(options.frames, error);
  if (error) Fail("cannot make the folder \"" + options.frames + "\": " + ReasonText(error.value()));
  json frames = json::array();
  for (std::size_t k = 0; k < values.size(); ++k) {
    Globals().ParamP = values[k];
    HeadlessPlatform single({fields.Equation, "P", fields.ParamEnd, fields.ParamStep, false});
    const Drawing drawing = DrawOnce(single, request);
    if (!drawing.Trace.Unverifiable.empty()) Refuse(fields.Equation, drawing.Trace.Unverifiable, options.json);
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05zu.png", k + 1);
    WritePng(drawing.Image, (std::filesystem::path(options.frames) / name).string());
    frames.push_back({{"file", name}, {"p", Number(values[k])}, {"marked_pixels", CountPixels(drawing.Image, CurveColour)}});
  }
  if (options.json) std::cout << JsonText(json{{"frames", frames}}, 2) << '\n';
}

// A name of standard output itself (/dev/stdout, /dev/fd/1), or of the
// regular file it was opened on.
bool WritesStandardOutput(const std::string& path) {
  if (path.empty()) return false;
  if (NamedDescriptor(path) == STDOUT_FILENO) return true;
  struct stat named {};
  struct stat out {};
  return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) &&
         named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

// Standard output takes one of the outputs whole; two would be interleaved
// or one would overwrite the other.
void RefuseSharedStandardOutput(const RenderOptions& options) {
  std::vector<std::string> outputs;
  if (options.json) outputs.emplace_back("the JSON summary");
  if (WritesStandardOutput(options.output)) outputs.emplace_back("the PNG");
  if (WritesStandardOutput(options.saveWork)) outputs.emplace_back("the work file");
  if (outputs.size() > 1)
    Fail("standard output cannot take both " + outputs[0] + " and " + outputs[1] +
             ": write one of them to a file of its own",
         UsageStatus);
}

// A PDF or SVG by the output's name, or any picture at another scale: the
// same view traced anew at the output's resolution.
std::optional<ExportFormat> ExportedFormat(const RenderOptions& options) {
  const std::optional<ExportFormat> format = FormatOfPath(options.output);
  if (format && *format != ExportFormat::Png) return format;
  if (options.scale != 1) return ExportFormat::Png;
  return std::nullopt;
}

void CheckScale(const RenderOptions& options, QSize size) {
  if (options.scale >= 1 && !ExportedSize(size, {.Factor = options.scale}).isEmpty()) return;
  throw CLI::ValidationError("--scale", "the scale must be a whole number from 1 on that keeps each side at most " +
                                            std::to_string(MaxExportSide) + " pixels");
}

// The summary tells the exported picture: its size and marked pixels.
void RenderExport(const RenderOptions& options, const FieldValues& fields, const DrawingRequest& request,
                  ExportFormat format, double zoom) {
  CommandLinePlatform platform(fields, isatty(STDERR_FILENO) != 0);
  const auto start = std::chrono::steady_clock::now();
  DrawingIdle = 0;
  Exported exported;
  try {
    exported = ExportDrawing(platform, Globals(), request, format, {.Factor = options.scale});
  } catch (const std::invalid_argument&) {
    DrawingIdle = 1;
    Fail("not enough memory for a picture at scale " + std::to_string(options.scale));
  }
  DrawingIdle = 1;
  if (!exported.Traced.Trace.Unverifiable.empty())
    Refuse(fields.Equation, exported.Traced.Trace.Unverifiable, options.json);
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  WriteBytes(exported.Bytes, options.output);
  if (options.json)
    std::cout << JsonText(Summary(fields.Equation, TypedEquation(options), exported.Traced, zoom, options.verified,
                                  elapsed.count()),
                          2)
              << '\n';
}

// Fonts need a QGuiApplication; the offscreen platform needs no display.
void RunRender(RenderOptions options) {
  if (!options.work.empty()) ApplyWork(options);
  RefuseSharedStandardOutput(options);
  if (options.output.empty() && !options.json && options.frames.empty() && options.saveWork.empty())
    throw CLI::ValidationError("render", "nothing to do: give -o FILE.png, --json, --frames DIR or --save-work FILE");
  const QSize size = ParseSize(options.size);
  CheckScale(options, size);
  const double zoom = ChooseZoom(options);
  const ViewSetting view = WithCenter(options, zoom);
  const FieldValues fields = FieldsFor(options);
  // Only a written image shows the axes. The system's font configuration
  // takes longer to read than Qt takes to start: it is read meanwhile.
  const bool axes = !options.output.empty() || !options.frames.empty();
  std::jthread fontConfiguration;
  if (axes) fontConfiguration = std::jthread([] { FcInit(); });
  // The drawing's threads ready themselves while Qt starts.
  PrepareDrawings(size);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "orvana-cli";
  static char* argv[] = {name, nullptr};
  DropQtRuntimeFolderNotice();
  // Never torn down: the program ends without it (main).
  static QGuiApplication application(argc, argv);

  // "elapsed_ms" is the drawing's time, not the process's first font lookup.
  if (fontConfiguration.joinable()) fontConfiguration.join();
  if (axes) LoadAxesFont();
  ApplyUserDefinitions(InWindows1252(options.definitions), Globals());
  const DrawingRequest request{.Size = size,
                               .View = view,
                               .Options = {.Verified = options.verified},
                               .Labels = options.axisLabels ? AxisLabels::On : AxisLabels::Off,
                               .Axes = axes};
  if (!options.frames.empty()) {
    RenderFrames(options, fields, request);
  } else if (const std::optional<ExportFormat> format = ExportedFormat(options); format && !options.output.empty()) {
    RenderExport(options, fields, request, *format, zoom);
  } else if (!options.output.empty() || options.json) {
    CommandLinePlatform platform(fields, isatty(STDERR_FILENO) != 0);
    const auto start = std::chrono::steady_clock::now();
    const Drawing drawing = DrawOnce(platform, request);
    if (!drawing.Trace.Unverifiable.empty()) Refuse(fields.Equation, drawing.Trace.Unverifiable, options.json);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    if (!options.output.empty()) WritePng(drawing.Image, options.output);
    if (options.json)
      std::cout << JsonText(Summary(fields.Equation, TypedEquation(options), drawing, zoom, options.verified,
                                    elapsed.count()),
                            2)
                << '\n';
  }
  if (!options.saveWork.empty()) SaveWork(options, view);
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
  render->add_option("--center", options->center, "the world point X,Y at the centre of the view (default 0,0)");
  render->add_option("--size", options->size, "surface size WxH (default 755x681)");
  auto* output = render->add_option("-o,--output", options->output,
                                    "the file to write: PDF or SVG by the name's extension (.pdf, .svg), PNG "
                                    "otherwise");
  auto* scale = render->add_option("--scale", options->scale,
                                   "write the output at N times the size's pixels: the same view traced anew at "
                                   "that resolution (default 1)");
  render->add_flag("--axis-labels", options->axisLabels, "numbers at the grid lines");
  render->add_option("--frames", options->frames,
                     "write DIR/frame-00001.png, ... : one single curve for each P of the family from the start "
                     "to the end field, in steps of the step field")
      ->excludes(output)
      ->excludes(scale);
  auto* work = render->add_option("--work", options->work, "draw what a work file (.orvana) describes");
  render->add_option("--save-work", options->saveWork, "write the work file (.orvana) of this drawing");
  render->add_flag("--json", options->json, "print a JSON summary of the drawing on standard output");
  render->add_flag("--verified", options->verified,
                   "prove every pixel: blue on the curve, orange undecided; an equation that cannot be "
                   "verified is refused with exit status 2");
  // A work file describes the whole picture; only the size and the outputs
  // go with it.
  for (const char* described : {"--equation", "--preset", "--pstart", "--pend", "--pstep", "--family", "--zoom",
                                "--zoom-in", "--zoom-out", "--center", "--verified", "--axis-labels", "--f1", "--f2",
                                "--f3", "--f4", "--f5", "--k1", "--k2", "--k3", "--k4", "--k5"})
    work->excludes(render->get_option(described));
  render->callback([options] { RunRender(*options); });
}

}  // namespace orvana::cli
