#include "work/work_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>
#include <nlohmann/json.hpp>

#include "storage/atomic_file.h"
#include "storage/system_reason.h"

namespace orvana {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr const char* FormatName = "orvana-work";
// A work is a few hundred bytes; anything near this is no work.
constexpr std::uintmax_t LargestFile = 1 << 20;

// The file's keys, in the order they are written.
struct TextKey {
  const char* Key;
  std::string Work::*Member;
};
constexpr std::array<TextKey, 5> TextKeys{{
    {"name", &Work::Name},
    {"equation", &Work::Equation},
    {"p_start", &Work::ParamStart},
    {"p_end", &Work::ParamEnd},
    {"p_step", &Work::ParamStep},
}};

struct SwitchKey {
  const char* Key;
  bool Work::*Member;
};
constexpr std::array<SwitchKey, 3> SwitchKeys{{
    {"family", &Work::Family},
    {"verified", &Work::Verified},
    {"axis_labels", &Work::AxisLabels},
}};

struct NumberKey {
  const char* Key;
  double Work::*Member;
  bool Positive;
};
constexpr std::array<NumberKey, 3> ViewKeys{{
    {"zoom", &Work::Zoom, true},
    {"center_x", &Work::CenterX, false},
    {"center_y", &Work::CenterY, false},
}};

struct ListKey {
  const char* Key;
  std::array<std::string, 5> Work::*Member;
};
constexpr std::array<ListKey, 2> ListKeys{{
    {"functions", &Work::Functions},
    {"constants", &Work::Constants},
}};

// What is wrong with one value, for the person who opens the file.
struct Refusal {
  std::string Problem;
};

std::string Quoted(const std::string& key) { return "\u00bb" + key + "\u00ab"; }

void ReadText(const json& value, const std::string& key, std::string& out) {
  if (!value.is_string()) throw Refusal{"Der Eintrag " + Quoted(key) + " ist kein Text."};
  out = value.get<std::string>();
}

void ReadKeys(const json& file, Work& work) {
  for (const TextKey& key : TextKeys)
    if (file.contains(key.Key)) ReadText(file[key.Key], key.Key, work.*key.Member);
  for (const SwitchKey& key : SwitchKeys) {
    if (!file.contains(key.Key)) continue;
    if (!file[key.Key].is_boolean()) throw Refusal{"Der Eintrag " + Quoted(key.Key) + " ist weder true noch false."};
    work.*key.Member = file[key.Key].get<bool>();
  }
  for (const ListKey& key : ListKeys) {
    if (!file.contains(key.Key)) continue;
    const json& list = file[key.Key];
    if (!list.is_array() || list.size() > 5)
      throw Refusal{"Der Eintrag " + Quoted(key.Key) + " ist keine Liste von h\u00f6chstens f\u00fcnf Texten."};
    for (std::size_t i = 0; i < list.size(); ++i)
      ReadText(list[i], std::string(key.Key) + "[" + std::to_string(i + 1) + "]", (work.*key.Member)[i]);
  }
}

void ReadView(const json& file, Work& work) {
  if (!file.contains("view")) return;
  const json& view = file["view"];
  if (!view.is_object()) throw Refusal{"Der Eintrag " + Quoted("view") + " ist kein Objekt."};
  for (const NumberKey& key : ViewKeys) {
    if (!view.contains(key.Key)) continue;
    const json& value = view[key.Key];
    const std::string name = std::string("view.") + key.Key;
    if (!value.is_number()) throw Refusal{"Der Eintrag " + Quoted(name) + " ist keine Zahl."};
    const double number = value.get<double>();
    if (!std::isfinite(number) || (key.Positive && !(number > 0)))
      throw Refusal{"Der Eintrag " + Quoted(name) + " ist keine " + (key.Positive ? "positive " : "") +
                    "endliche Zahl."};
    // Drawings take normal factors only, as orvana-cli's --zoom does.
    if (key.Positive && !std::isnormal(number))
      throw Refusal{"Der Eintrag " + Quoted(name) + " ist zu klein: kleiner als die kleinste normale Zahl."};
    work.*key.Member = number;
  }
}

// A version is a whole number from 1; numbers beyond 64 bits are whole
// numbers too, only larger, and so newer. (nlohmann compares unsigned
// numbers past 2^63 as negative ones: each kind is read on its own.)
enum class VersionKind { Invalid, Readable, Newer };

VersionKind KindOfVersion(const json& version) {
  if (version.is_number_unsigned()) {
    const auto number = version.get<std::uint64_t>();
    return number < 1 ? VersionKind::Invalid
                      : number <= WorkFormatVersion ? VersionKind::Readable : VersionKind::Newer;
  }
  if (version.is_number_integer()) return version.get<std::int64_t>() < 1 ? VersionKind::Invalid : VersionKind::Readable;
  if (!version.is_number_float()) return VersionKind::Invalid;
  const double number = version.get<double>();
  if (!(number >= 1) || std::trunc(number) != number) return VersionKind::Invalid;
  return number <= WorkFormatVersion ? VersionKind::Readable : VersionKind::Newer;
}

// The format and its version come first: a newer file is refused before
// anything in it is read, whatever it holds.
void CheckFormat(const json& file) {
  if (!file.is_object() || !file.contains("format") || file["format"] != FormatName)
    throw Refusal{"Die Datei ist keine Orvana-Arbeit (es fehlt \"format\": \"orvana-work\")."};
  const json& version = file.contains("version") ? file["version"] : json();
  const VersionKind kind = KindOfVersion(version);
  if (kind == VersionKind::Invalid) throw Refusal{"Die Datei nennt keine g\u00fcltige Formatversion."};
  if (kind == VersionKind::Newer)
    throw Refusal{"Die Datei wurde mit einer neueren Version von Orvana gespeichert (Format " + version.dump() +
                  "). Diese Version \u00f6ffnet nur Format " + std::to_string(WorkFormatVersion) + "."};
}

// The entry being read, as the messages name it ("view.zoom"): the keys of
// the objects the reading is in, outermost first.
class EntryTracker {
 public:
  bool operator()(int depth, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::key) {
      keys_.resize(static_cast<std::size_t>(depth));
      keys_.back() = parsed.get<std::string>();
    }
    return true;
  }

  std::string Entry() const {
    std::string entry;
    for (const std::string& key : keys_) entry += (entry.empty() ? "" : ".") + key;
    return entry;
  }

 private:
  std::vector<std::string> keys_;
};

// Where the JSON breaks off, counted in bytes from 1 as nlohmann counts.
json ParsedJson(std::string_view text) {
  EntryTracker tracker;
  try {
    return json::parse(text, std::ref(tracker));
  } catch (const json::parse_error& error) {
    throw Refusal{"Die Datei ist besch\u00e4digt: kein g\u00fcltiges JSON (bei Byte " + std::to_string(error.byte) +
                  ")."};
  } catch (const json::out_of_range&) {
    const std::string entry = tracker.Entry();
    throw Refusal{entry.empty() ? "Die Datei ist besch\u00e4digt: Eine Zahl ist zu gro\u00df f\u00fcr Orvana."
                                : "Der Eintrag " + Quoted(entry) + " ist eine Zahl, zu gro\u00df f\u00fcr Orvana."};
  }
}

}  // namespace

std::string WorkText(const Work& work) {
  ordered_json file;
  file["format"] = FormatName;
  file["version"] = WorkFormatVersion;
  for (const TextKey& key : TextKeys) file[key.Key] = work.*key.Member;
  file["family"] = work.Family;
  ordered_json view;
  for (const NumberKey& key : ViewKeys) view[key.Key] = work.*key.Member;
  file["view"] = view;
  for (const ListKey& key : ListKeys) file[key.Key] = work.*key.Member;
  file["verified"] = work.Verified;
  file["axis_labels"] = work.AxisLabels;
  // Texts that are no UTF-8 are written with replacement characters rather
  // than refused: the window only hands over what it shows.
  return file.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

WorkReading ParseWork(std::string_view text) {
  Work work;
  try {
    const json file = ParsedJson(text);
    CheckFormat(file);
    ReadKeys(file, work);
    ReadView(file, work);
  } catch (const Refusal& refusal) {
    return {std::nullopt, refusal.Problem};
  } catch (const json::exception& error) {
    return {std::nullopt, std::string("Die Datei ist besch\u00e4digt: ") + error.what()};
  }
  return {work, {}};
}

WorkReading Unreadable(int code) {
  return {std::nullopt, "Die Datei l\u00e4sst sich nicht lesen: " + GermanSystemReason(code) + "."};
}

// Read with a bound, so that a device or a pipe given as the file ends too.
WorkReading ReadWorkFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Unreadable(errno);
  std::string text(LargestFile + 1, '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int code = errno;
      ::close(fd);
      return Unreadable(code);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (filled > LargestFile) return {std::nullopt, "Die Datei ist zu gro\u00df f\u00fcr eine Orvana-Arbeit."};
  text.resize(filled);
  return ParseWork(text);
}

std::error_code SaveWorkFile(const std::string& path, const Work& work) {
  return SaveFile(path, WorkText(work));
}

}  // namespace orvana
