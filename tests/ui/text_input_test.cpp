// Field texts as the interpreter reads them: Windows-1252 bytes.
#include <gtest/gtest.h>

#include "ui/text_input.h"

namespace orvana {
namespace {

TEST(TextInputTest, FieldTextsBecomeWindows1252Bytes) {
  const struct {
    const char* text;  // UTF-8
    std::string bytes;
  } rows[] = {
      {"X*X+Y*Y-4", "X*X+Y*Y-4"},
      {"\u00c9", "\xC9"},         // É, Euler's number
      {"\u20ac", "\x80"},         // € lies where Latin-1 has control codes
      {"\u0178\u017d", "\x9F\x8E"},
      {"\u03a9", "?"},            // no code in Windows-1252
      {"\U0001F600", "?"},        // one character, though two UTF-16 units
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const QString text = QString::fromUtf8(row.text);
    EXPECT_EQ(ToWindows1252(text), row.bytes);
    if (row.bytes == "?") continue;
    EXPECT_EQ(FromWindows1252(row.bytes), text);
  }
}

}  // namespace
}  // namespace orvana
