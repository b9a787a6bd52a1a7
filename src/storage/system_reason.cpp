/*
 * Translates errno values into German text by a linear search through a fixed table; a code that
 * is not in the table is reported by its number together with the strerror text.
 */
#include "storage/system_reason.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace orvana {
namespace {

// The array's size has to match its entries: a surplus slot would hold Code 0 and a null Text, and
// looking up code 0 would then build a string from a null pointer.
struct Reason {
  int Code;
  const char* Text;  // UTF-8
};

// The reasons a person can do something about.
constexpr std::array<Reason, 16> Reasons{{
    {EACCES, "Keine Berechtigung"},
    {EPERM, "Die Operation ist nicht erlaubt"},
    {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
    {ENOTDIR, "Ein Teil des Pfades ist kein Verzeichnis"},
    {EISDIR, "Ist ein Verzeichnis"},
    {EROFS, "Das Dateisystem ist nur lesbar"},
    {ENOSPC, "Auf dem Ger\u00e4t ist kein Speicherplatz mehr verf\u00fcgbar"},
    {EDQUOT, "Der zugewiesene Plattenplatz (Quota) ist \u00fcberschritten"},
    {ENAMETOOLONG, "Der Dateiname ist zu lang"},
    {EFBIG, "Die Datei ist zu gro\u00df"},
    {EIO, "Eingabe-/Ausgabefehler"},
    {ELOOP, "Zu viele Ebenen von symbolischen Verkn\u00fcpfungen"},
    {EMFILE, "Zu viele offene Dateien"},
    {EPIPE, "Daten\u00fcbergabe unterbrochen (broken pipe)"},
    {EBADF, "Ung\u00fcltiger Dateideskriptor"},
    {ENXIO, "Kein solches Ger\u00e4t oder Adresse"},
}};

}  // namespace

// EINVAL, for one, has no entry: on Linux it gives "Systemfehler 22 (...)" with strerror's wording
// in the brackets.
std::string GermanSystemReason(int code) {
  for (const Reason& reason : Reasons)
    if (reason.Code == code) return reason.Text;
  return "Systemfehler " + std::to_string(code) + " (" + std::strerror(code) + ")";
}

}  // namespace orvana
