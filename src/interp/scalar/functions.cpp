/*
 * Finds the computation for a function code and runs it. The rows of both tables are entered once
 * into an array indexed by code, so a call costs one array access instead of a name search.
 */
#include "interp/scalar/functions.h"

#include <array>

#include "interp/language/vocabulary.h"
#include "interp/scalar/function_table.h"

namespace orvana {
namespace {

using CodeIndex = std::array<const FunctionEntry*, FunctionTable.size() + 1>;

void AddRows(CodeIndex& index, std::span<const FunctionEntry> rows) {
  // Each name's first occurrence in FunctionTable is its own entry.
  for (const FunctionEntry& row : rows) index[FunctionCode(row.name)] = &row;
}

// Codes that no row claims stay nullptr, which is how ApplyFunction recognises them.
CodeIndex BuildIndex() {
  CodeIndex index{};
  AddRows(index, ElementaryFunctions());
  AddRows(index, FurtherFunctions());
  return index;
}

}  // namespace

double DomainError(InterpreterGlobals& g) {
  g.EvalError = 2;
  return 0;
}

const FunctionEntry* FindFunction(int code) {
  // Built on the first call and kept; it stores pointers, so the rows must live as long as the
  // program.
  static const CodeIndex index = BuildIndex();
  if (code < 1 || code >= static_cast<int>(index.size())) return nullptr;
  return index[static_cast<std::size_t>(code)];
}

double ApplyFunction(int code, double t, InterpreterGlobals& g) {
  const FunctionEntry* entry = FindFunction(code);
  if (entry == nullptr) {
    g.EvalError = 1;
    return 0;
  }
  if (entry->outside != nullptr && entry->outside(t)) return DomainError(g);
  return entry->compute(t, g);
}

}  // namespace orvana
