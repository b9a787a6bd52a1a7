/*
 * Ignores two signals, fills closed descriptors 0 to 2, then settles the locale through the
 * environment. ReasonText does not depend on these steps, as it carries its own locale object.
 */
#include "process/process_setup.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace orvana {
namespace {

constexpr const char* FallbackLocale = "C.UTF-8";

void HoldClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // Going upwards matters: open returns the lowest free number, so with 0 and 2 closed it yields
    // 0, then 2, and no dup2 is needed.
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Standard input opened for writing and the others for reading: every
    // use fails as on a closed descriptor.
    const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

void ChooseUtf8Locale() {
  const bool utf8 = std::setlocale(LC_ALL, "") != nullptr && std::string_view(::nl_langinfo(CODESET)) == "UTF-8";
  // LC_ALL outranks LANG and the other LC_ variables, so this one setting is enough.
  if (!utf8) ::setenv("LC_ALL", FallbackLocale, 1);
  std::setlocale(LC_ALL, "C");
}

}  // namespace

void PrepareProcess() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  HoldClosedStandardDescriptors();
  ChooseUtf8Locale();
}

std::string ReasonText(int code) {
  // Built on the first call and kept; strerror serves only if newlocale fails.
  static const locale_t english = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return english != static_cast<locale_t>(nullptr) ? ::strerror_l(code, english) : std::strerror(code);
}

}  // namespace orvana
