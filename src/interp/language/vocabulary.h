// The words of the language: the 69 function names with their codes, and
// the operator characters with their priorities.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvana {

// The codes are positions in this string; its layout is part of the language,
// since an abbreviation means the first entry whose text it starts.
inline constexpr std::string_view FunctionTable =
    "SQR SQRT EXP LN ABS SI SIN COS TAN ARCCOS LG ARCTAN SINH COSH TANH INT SGN F1 F2 F3 F4 "
    "COT LD ARCSIN ARSINH ARCOSH ARTANH SEC GAMMA GAUSS MCARLO CI EI BETA BESSJ0 BESSJ1 "
    "WURZEL WURZEL3 EHOCH WURZEL4 W3 W4 LOG CSC WP F5 VORZEICHEN FRAC EXPP GAMMALN "
    "HEAVISIDE SINW COSW TANW COTW ARCTANW ARCSINW GSUMME SN CN DN EULERPHI AI BI ARCCOT "
    "ARCSEC DIGAMMA TIME ARCCSC";

// 1-based position of the first occurrence of `name` in FunctionTable, 0 if none.
int FunctionCode(std::string_view name);

// True for the 69 codes that start an entry.
bool IsFunctionCode(int code);

// Priority of an operator character: 1..3 for operators, 0 for closing
// characters and for anything else (`valid` tells which).
std::uint8_t OperatorPriority(char c, bool& valid);

}  // namespace orvana
