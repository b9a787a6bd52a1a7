/*
 * Builds the list of help entries from the interpreter's own tables and answers which function a
 * piece of text names. LanguageReference groups the function rows by the routine they compute
 * with, joins each group with its prose from FunctionTexts, and appends the topics. The name
 * lookups work on FunctionTable, one line of names separated by blanks: FunctionCode gives a
 * position in it counted from 1, and NameAround cuts out the name at that position. Those lookups
 * also serve the topics and the corrections of typed equations.
 */
#include "help/language_reference.h"

#include <algorithm>
#include <cctype>

#include "help/function_texts.h"
#include "help/topics.h"
#include "interp/fktint.h"
#include "interp/language/vocabulary.h"
#include "interp/scalar/function_table.h"

namespace orvana {
namespace {

// Rows computing through the same routine are synonyms (SQRT and WURZEL).
struct NameGroup {
  Computation compute;
  std::vector<std::string> names;
};

// Appends each name to the group with the same routine, or opens a new group at the end. Groups
// thus keep the order of the rows, and the first name seen becomes the entry's key and the name
// TextOf searches for.
void AddRows(std::vector<NameGroup>& groups, std::span<const FunctionEntry> rows) {
  for (const FunctionEntry& row : rows) {
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const NameGroup& g) { return g.compute == row.compute; });
    // insert returns an iterator into the vector as it is after any reallocation; the old one
    // would be invalid.
    if (group == groups.end()) group = groups.insert(groups.end(), NameGroup{row.compute, {}});
    group->names.emplace_back(row.name);
  }
}

// Both tables fill the same vector, so a synonym in the second table joins a group begun by the
// first.
std::vector<NameGroup> FunctionGroups() {
  std::vector<NameGroup> groups;
  AddRows(groups, ElementaryFunctions());
  AddRows(groups, FurtherFunctions());
  return groups;
}

const FunctionText* TextOf(std::string_view name) {
  for (const FunctionText& text : FunctionTexts()) {
    if (text.name == name) return &text;
  }
  return nullptr;
}

std::string Join(const std::vector<std::string>& names, std::string_view separator) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += separator;
    joined += name;
  }
  return joined;
}

std::string FunctionHtml(const NameGroup& group, const FunctionText* text, const std::string& signature) {
  std::string html = "<h2>" + Escaped(signature) + "</h2><table cellpadding=\"3\">";
  auto row = [&html](std::string_view label, std::string_view value) {
    html += "<tr><td><b>" + Escaped(label) + "</b></td><td>" + Escaped(value) + "</td></tr>";
  };
  std::vector<std::string> abbreviations;
  for (const std::string& name : group.names) abbreviations.push_back(ShortestAbbreviation(name));
  row(group.names.size() > 1 ? "Namen" : "Name", Join(group.names, ", "));
  row("Kürzeste Abkürzung", Join(abbreviations, ", "));
  // A function without a row in FunctionTexts still gets an entry with its names and
  // abbreviations.
  if (text == nullptr) return html + "</table>";
  row("Wert", text->meaning);
  row("Definitionsbereich", text->domain);
  row("Außerhalb", text->outside);
  row("Fehlercode", text->code);
  row("Beispiel", ExampleLine(text->example));
  if (!text->outsideExample.empty()) row("Außerhalb, Beispiel", ExampleLine(text->outsideExample));
  return html + "</table>";
}

HelpEntry FunctionEntryOf(const NameGroup& group) {
  // front() has an element, because AddRows names a group as soon as it opens it.
  const std::string& first = group.names.front();
  const FunctionText* text = TextOf(first);
  HelpEntry entry;
  entry.key = first;
  entry.title = Join(group.names, ", ");
  entry.names = group.names;
  entry.signature = first + "(" + std::string(text != nullptr ? text->argument : "t") + ")";
  entry.topic = text != nullptr ? std::string(text->topic) : "";
  entry.html = FunctionHtml(group, text, entry.signature);
  entry.searchText = entry.title;
  if (text != nullptr) {
    for (std::string_view part : {text->topic, text->meaning, text->domain, text->outside, text->code}) {
      entry.searchText += " " + std::string(part);
    }
  }
  return entry;
}

// The name in FunctionTable whose text holds position `index` (0-based).
std::string NameAround(std::size_t index) {
  // In a table "SIN COS", index 5 finds the blank at 3, so the name starts at 4; no blank follows,
  // so the rest, "COS", is taken.
  const std::size_t start = FunctionTable.rfind(' ', index);
  const std::size_t first = start == std::string_view::npos ? 0 : start + 1;
  const std::size_t end = FunctionTable.find(' ', index);
  return std::string(FunctionTable.substr(first, end == std::string_view::npos ? end : end - first));
}

bool IsNameCharacter(char c) { return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)); }

}  // namespace

std::string FunctionMeant(std::string_view name) {
  const int code = FunctionCode(name);
  // An empty name is refused whatever code the lookup gives.
  if (name.empty() || !IsFunctionCode(code)) return "";
  return NameAround(static_cast<std::size_t>(code - 1));
}

std::string ContainingName(std::string_view name) {
  const int code = FunctionCode(name);
  return code == 0 ? "" : NameAround(static_cast<std::size_t>(code - 1));
}

std::string ShortestAbbreviation(std::string_view name) {
  // Tries ever longer beginnings. INT has no short form: "IN" is found in SIN first, and "I" no
  // later than there, so the full name is returned.
  for (std::size_t length = 1; length < name.size(); ++length) {
    if (FunctionMeant(name.substr(0, length)) == name) return std::string(name.substr(0, length));
  }
  return std::string(name);
}

std::string FunctionNameAt(std::string_view text, std::size_t cursor) {
  if (cursor > text.size()) return "";
  // The word is extended to both sides of the cursor. In "X+SIN(X)" a cursor at 5, just behind the
  // N, goes back to 2 and still finds SIN.
  std::size_t first = cursor;
  while (first > 0 && IsNameCharacter(text[first - 1])) --first;
  std::size_t end = cursor;
  while (end < text.size() && IsNameCharacter(text[end])) ++end;
  // A name starts with a letter: in "2SIN" the word is "SIN".
  while (first < end && !std::isupper(static_cast<unsigned char>(text[first]))) ++first;
  if (first >= end) return "";
  return FunctionMeant(text.substr(first, end - first));
}

std::vector<HelpEntry> LanguageReference() {
  std::vector<HelpEntry> entries;
  for (const NameGroup& group : FunctionGroups()) entries.push_back(FunctionEntryOf(group));
  for (HelpEntry& topic : LanguageTopics()) entries.push_back(std::move(topic));
  return entries;
}

}  // namespace orvana
