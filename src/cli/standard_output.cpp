#include "standard_output.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <iostream>
#include <streambuf>

namespace orvana::cli {
namespace {

class DescriptorBuffer : public std::streambuf {
 public:
  DescriptorBuffer() { setp(bytes_.data(), bytes_.data() + bytes_.size()); }

  int Error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override {
    if (sync() != 0) return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
  }

  // Interrupted writes go on; the first failure is kept and ends the output.
  int sync() override {
    const char* next = pbase();
    while (error_ == 0 && next < pptr()) {
      const ssize_t written = ::write(STDOUT_FILENO, next, static_cast<std::size_t>(pptr() - next));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) error_ = written == 0 ? EIO : errno;
      else next += written;
    }
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    return error_ == 0 ? 0 : -1;
  }

 private:
  std::array<char, 1 << 16> bytes_{};
  int error_ = 0;
};

// Never destroyed: the C++ runtime flushes std::cout at exit, after the
// program's own statics are gone.
DescriptorBuffer& Buffer() {
  static DescriptorBuffer* const buffer = new DescriptorBuffer;
  return *buffer;
}

}  // namespace

// Reading standard input no longer flushes the output first: the
// calculator flushes its prompt itself, and a pipe of expressions is not
// written line by line.
void UseOwnStandardOutput() {
  std::cout.rdbuf(&Buffer());
  std::cin.tie(nullptr);
}

bool FlushStandardOutput() {
  std::cout.flush();
  return Buffer().Error() == 0 && std::cout.good();
}

int StandardOutputError() { return Buffer().Error(); }

}  // namespace orvana::cli
