// The language reference behind "Hilfe": one entry per function (its
// synonyms included) and one per topic of the language. Names, synonyms,
// abbreviations, operator priorities and the values of the examples come
// from the interpreter when the reference is built, so they follow the code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvana {

struct HelpEntry {
  std::string key;                 // the function's first name, or the topic's title
  std::string title;               // UTF-8, as listed
  std::string topic;               // the group it is listed under
  std::string html;                // the entry's text, an HTML fragment
  std::string searchText;          // plain text a search looks through
  std::vector<std::string> names;  // the function's names; empty for a topic
  std::string signature;           // "LOG(t; P)"; empty for a topic
};

// The function entries in the order of the interpreter's rows, then the
// topics.
std::vector<HelpEntry> LanguageReference();

// The function named or abbreviated by the word of `text` (upper-case
// Windows-1252 or ASCII) that the cursor at `cursor` (0-based, between
// characters) stands in or touches; empty when none. An abbreviation is
// resolved as the reader resolves it: "TA" gives "TAN", "IN" nothing.
std::string FunctionNameAt(std::string_view text, std::size_t cursor);

// The function an abbreviation or full name means, as the reader looks it
// up; empty when the name fails.
std::string FunctionMeant(std::string_view name);

// The name in whose text the reader first finds `name`, whether at its
// start or inside it ("IN" lies in "SIN"); empty when nowhere.
std::string ContainingName(std::string_view name);

// The shortest leading part of `name` that still means it.
std::string ShortestAbbreviation(std::string_view name);

}  // namespace orvana
