// The options that set the language's user functions and constants, as the
// window's dialog "Funktionen und Konstanten…" does.
#include "commands.h"
#include "interp/text_encoding.h"

namespace orvana::cli {

void AddUserDefinitionOptions(CLI::App& command, UserDefinitions& definitions) {
  for (std::size_t i = 0; i < definitions.Functions.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    command.add_option("--f" + n, definitions.Functions[i], "text of the user function F" + n);
  }
  for (std::size_t i = 0; i < definitions.Constants.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    command.add_option("--k" + n, definitions.Constants[i],
                       "text of the constant K" + n + ", read like the P fields (decimal comma, expressions; "
                       "unreadable reads 0)");
  }
}

UserDefinitions InWindows1252(UserDefinitions definitions) {
  for (std::string& text : definitions.Functions) text = Utf8ToWindows1252(text);
  for (std::string& text : definitions.Constants) text = Utf8ToWindows1252(text);
  return definitions;
}

}  // namespace orvana::cli
