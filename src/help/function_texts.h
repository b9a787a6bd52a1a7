// What the reference says about each function in words: the parts of an
// entry that no table of the interpreter holds. Names, synonyms,
// abbreviations and the values of the examples come from the interpreter.
#pragma once

#include <span>
#include <string_view>

namespace orvana {

struct FunctionText {
  std::string_view name;     // the first of its synonyms in the function rows
  std::string_view topic;    // the group it is listed under
  std::string_view argument; // what goes between the brackets: "t", "t; P"
  std::string_view meaning;
  std::string_view domain;
  std::string_view outside;  // what it gives outside the domain
  std::string_view code;     // its effect on the error code
  std::string_view example;  // evaluated when the reference is built
  std::string_view outsideExample;  // empty: none
};

std::span<const FunctionText> FunctionTexts();

}  // namespace orvana
