/*
 * Holds the German prose for the function entries of the language reference as one constant table,
 * with shared phrases as named constants above it. FunctionTexts hands out the table;
 * language_reference.cpp looks up a row by the first name of a group of synonyms, puts its fields
 * into the entry's HTML and adds most of them to the search text. The phrases are plain UTF-8 that
 * is escaped there, so "<" or "|t|" can be written as they are. The two example fields are not
 * prose: they are evaluated by the interpreter when the reference is built.
 */
#include "help/function_texts.h"

#include <array>

namespace orvana {
namespace {

// The topic names are copied into HelpEntry::topic and into the search text, so a search for
// "Logarithmen" can find LN although its own meaning says only "Logarithmus". Sharing one constant
// per group keeps the spelling identical in its rows.
constexpr std::string_view Powers = "Potenzen, Wurzeln, Exponentialfunktionen";
constexpr std::string_view Logarithms = "Logarithmen";
constexpr std::string_view Absolute = "Betrag";
constexpr std::string_view Trigonometric = "Winkelfunktionen";
constexpr std::string_view Inverse = "Arcusfunktionen";
constexpr std::string_view Hyperbolic = "Hyperbelfunktionen";
constexpr std::string_view Steps = "Ganzzahl- und Stufenfunktionen";
constexpr std::string_view Various = "Uhr, Totient, Normalverteilung, Zufall";
constexpr std::string_view User = "Benutzerfunktionen";
constexpr std::string_view Special = "Spezielle Funktionen";

// A row with this domain has None in the next field, with one exception: F1 to F5 accept every t,
// yet can fail because of the text stored for them, so they carry UserOutside.
constexpr std::string_view All = "alle t";
// A dash rather than an empty text, because FunctionHtml prints the "Außerhalb" line whatever it
// holds. Only an empty outsideExample makes a line disappear.
constexpr std::string_view None = "—";
// Speaks of a call inside the domain. SQR has this phrase and still reports error 2 outside, which
// its `outside` field says.
constexpr std::string_view Unchanged = "bleibt unverändert";
// Used by SGN, GAMMALN, DIGAMMA, BESSJ0 and BESSJ1. The error topic in topics.cpp lists the same
// functions in its last paragraph, so a change here needs one there too. For GAMMALN and DIGAMMA
// it stands beside ZeroFour: an earlier code is wiped, but a failure of their own still shows.
constexpr std::string_view Cleared = "wird auf 0 gesetzt, auch wenn das Argument einen Fehler meldete";
// The common case of an argument for which the function is not defined. Rows that differ spell out
// their own result, such as SQRT with value 2 and an untouched code, or TANH with 1e10 and error
// 1.
constexpr std::string_view ZeroTwo = "Wert 0, Fehler 2";
// Error 4 is also the code of a failing special function, as the error topic explains. Not the
// whole Special group uses it: SI, CI and EI report error 2.
constexpr std::string_view ZeroFour = "Wert 0, Fehler 4";
// The same sentence serves F1 to F5, since they differ only in the text the user stores. The
// argument takes the place of X: with the text X*X, F1(2) computes 2*2.
constexpr std::string_view UserMeaning =
    "Wert des Benutzerfunktionstexts (\"Funktionen und Konstanten…\"), ausgewertet mit t als X";
// Three separate failures, since the result depends on the stored text and the nesting rather than
// on t. The limit of eight calls is written out again in the user function topic of topics.cpp;
// both are plain text and have to be changed together with the interpreter.
constexpr std::string_view UserOutside =
    "leerer Text: Wert 0, Fehler 1; mehr als acht Aufrufe ineinander: Wert 0, Fehler 1; "
    "Wert über 1e10: 1e10, Fehler 4";
// Differs from Cleared in that the code left behind is that of the evaluated text: a user function
// clears an earlier error on entry and may then report one of its own.
constexpr std::string_view UserCode =
    "wird zu Beginn gelöscht; danach gilt, was die Benutzerfunktion meldet";

// The fields are positional, in the order of FunctionText: name, topic, argument, meaning, domain,
// outside, code, example, outsideExample. Swapping two of them still compiles, as all are string
// views. In the LOG row, "t; P" makes the signature "LOG(t; P)", and "LOG(8;2)" is evaluated and
// shown with its value, its error code and the P it leaves. Examples must be Windows-1252, which
// for plain ASCII is the same as UTF-8. The array takes its size from the rows, and their order
// does not matter: entries follow the interpreter's tables.
constexpr std::array Texts{
    // Powers, roots and exponentials
    FunctionText{"SQR", Powers, "t", "Quadrat t²", "|t| < 1e10", "Wert 1e10, Fehler 2", Unchanged, "SQR(3)", "SQR(20000000000)"},
    FunctionText{"SQRT", Powers, "t", "Quadratwurzel √t", "t ≥ 0", "Wert 2, Fehlercode unverändert", Unchanged, "SQRT(2)", "SQRT(-4)"},
    FunctionText{"WURZEL3", Powers, "t", "Kubikwurzel, auch negativer Zahlen, als e^(ln|t|/3)", All, None, Unchanged, "W3(-8)", ""},
    FunctionText{"WURZEL4", Powers, "t", "vierte Wurzel", "t ≥ 0", ZeroTwo, Unchanged, "W4(16)", "W4(-1)"},
    FunctionText{"WP", Powers, "t; P", "Wurzel der Ordnung P aus t", "t > 0, P ≠ 0, |ln t / P| < 50", ZeroTwo, Unchanged, "WP(9;2)", "WP(-9;2)"},
    FunctionText{"EXP", Powers, "t", "e hoch t", "−50 ≤ t ≤ 50", "t wird auf ±50 begrenzt: e⁵⁰ oder e⁻⁵⁰, Fehler 4", Unchanged, "EXP(1)", "EXP(60)"},
    FunctionText{"EXPP", Powers, "t; P", "P hoch t", "P > 0 und t·ln P < 50", "Wert 0, Fehler 2; ein sehr negativer Exponent gibt 0 ohne Fehler", Unchanged, "EXPP(3;2)", "EXPP(3;-2)"},
    // Logarithms
    FunctionText{"LN", Logarithms, "t", "natürlicher Logarithmus", "t > 0", ZeroTwo, Unchanged, "LN(10)", "LN(-1)"},
    FunctionText{"LG", Logarithms, "t", "Zehnerlogarithmus, als ln t × 0,4342944819033 (13 Stellen: weicht in der 13. oder 14. Stelle ab)", "t > 0", ZeroTwo, Unchanged, "LG(100)", "LG(0)"},
    FunctionText{"LD", Logarithms, "t", "Zweierlogarithmus, als ln t × 1,442695040889", "t > 0", ZeroTwo, Unchanged, "LD(8)", "LD(0)"},
    FunctionText{"LOG", Logarithms, "t; P", "Logarithmus zur Basis P", "t > 0, P > 0, P ≠ 1", ZeroTwo, Unchanged, "LOG(8;2)", "LOG(8;1)"},
    // Absolute value
    FunctionText{"ABS", Absolute, "t", "Betrag |t|", All, None, Unchanged, "ABS(-2.5)", ""},
    // Trigonometric functions
    FunctionText{"SIN", Trigonometric, "t", "Sinus (Bogenmaß); ab |t| = 2⁶³ ist er 0", All, None, Unchanged, "SIN(1)", ""},
    FunctionText{"COS", Trigonometric, "t", "Kosinus (Bogenmaß); ab |t| = 2⁶³ ist er 0", All, None, Unchanged, "COS(1)", ""},
    FunctionText{"TAN", Trigonometric, "t", "Tangens (Bogenmaß)", "cos t ≠ 0", "Wert 0, Fehlercode unverändert", Unchanged, "TAN(1)", ""},
    FunctionText{"COT", Trigonometric, "t", "Kotangens cos t / sin t", "sin t ≠ 0", "Wert 0, Fehlercode unverändert", Unchanged, "COT(1)", "COT(0)"},
    FunctionText{"SEC", Trigonometric, "t", "Sekans 1 / cos t", "cos t ≠ 0", ZeroTwo, Unchanged, "SEC(1)", ""},
    FunctionText{"CSC", Trigonometric, "t", "Kosekans 1 / sin t", "sin t ≠ 0", ZeroTwo, Unchanged, "CSC(1)", "CSC(0)"},
    FunctionText{"SINW", Trigonometric, "t", "Sinus von t Grad (W für Winkelgrad)", All, None, Unchanged, "SINW(30)", ""},
    FunctionText{"COSW", Trigonometric, "t", "Kosinus von t Grad", All, None, Unchanged, "COSW(60)", ""},
    FunctionText{"TANW", Trigonometric, "t", "Tangens von t Grad; TANW(90) ist eine große Zahl, kein Fehler", "cos t ≠ 0", "Wert 0, Fehlercode unverändert", Unchanged, "TANW(45)", ""},
    FunctionText{"COTW", Trigonometric, "t", "Kotangens von t Grad", "sin t ≠ 0", "Wert 0, Fehlercode unverändert", Unchanged, "COTW(45)", "COTW(0)"},
    // Inverse trigonometric functions
    FunctionText{"ARCSIN", Inverse, "t", "Arcussinus, in [−π/2, π/2]", "|t| ≤ 1", "Wert 2, Fehlercode unverändert", Unchanged, "ARCSIN(1)", "ARCSIN(2)"},
    FunctionText{"ARCCOS", Inverse, "t", "Arcuskosinus, in [0, π]", "|t| ≤ 1", ZeroTwo, Unchanged, "ARCCOS(0)", "ARCCOS(2)"},
    FunctionText{"ARCTAN", Inverse, "t", "Arcustangens, in (−π/2, π/2)", All, None, Unchanged, "ARCTAN(1)", ""},
    FunctionText{"ARCCOT", Inverse, "t", "Arcuskotangens als arctan(1/t); negative t geben negative Werte", All, None, Unchanged, "ARCCOT(-1)", ""},
    FunctionText{"ARCSEC", Inverse, "t", "Arcussekans, in [0, π]", "|t| ≥ 1", ZeroTwo, Unchanged, "ARCSEC(2)", "ARCSEC(0.5)"},
    FunctionText{"ARCCSC", Inverse, "t", "Arcuskosekans arcsin(1/t), in [−π/2, π/2]", "|t| ≥ 1", ZeroTwo, Unchanged, "ARCCSC(2)", "ARCCSC(0.5)"},
    FunctionText{"ARCTANW", Inverse, "t", "Arcustangens, negative Werte um π angehoben: in [0, π) (das W heißt hier nicht Grad)", All, None, Unchanged, "ARCTANW(-1)", ""},
    FunctionText{"ARCSINW", Inverse, "t", "arcsin t für t ≥ 0, π/2 − arcsin t für t < 0 (das W heißt hier nicht Grad)", "|t| ≤ 1", ZeroTwo, Unchanged, "ARCSINW(-0.5)", "ARCSINW(2)"},
    // Hyperbolic functions
    FunctionText{"SINH", Hyperbolic, "t", "Sinus hyperbolicus", "|t| < 50", "Wert +1e10 (auch für negative t), Fehler 2", Unchanged, "SINH(1)", "SINH(-60)"},
    FunctionText{"COSH", Hyperbolic, "t", "Kosinus hyperbolicus", "|t| < 50", "Wert 1e10, Fehler 2", Unchanged, "COSH(1)", "COSH(60)"},
    FunctionText{"TANH", Hyperbolic, "t", "Tangens hyperbolicus", "|t| < 50", "Wert 1e10, Fehler 1", Unchanged, "TANH(1)", "TANH(60)"},
    FunctionText{"ARSINH", Hyperbolic, "t", "Areasinus hyperbolicus ln(t + √(t² + 1))", All, None, Unchanged, "ARSINH(1)", ""},
    FunctionText{"ARCOSH", Hyperbolic, "t", "Areakosinus hyperbolicus ln(t + √(t² − 1))", "t ≥ 1", ZeroTwo, Unchanged, "ARCOSH(2)", "ARCOSH(0)"},
    FunctionText{"ARTANH", Hyperbolic, "t", "Areatangens hyperbolicus ln((1 + t)/(1 − t)) / 2", "|t| < 1", ZeroTwo, Unchanged, "ARTANH(0.5)", "ARTANH(1)"},
    // Integer and step functions
    FunctionText{"INT", Steps, "t", "ganzzahliger Teil wie [t]: abgerundet; negative ganze Zahlen eins tiefer (INT(-2) = −3)", All, None,
                 "wird auf 3 gesetzt: ein späteres ^ oder \\ derselben Auswertung gibt dann 0 mit Fehler 2", "INT(-2.5)", ""},
    FunctionText{"FRAC", Steps, "t", "t minus t zur Null hin abgeschnitten; behält das Vorzeichen", "|t| < 1e10", ZeroTwo, Unchanged, "FRAC(-2.25)", "FRAC(20000000000)"},
    FunctionText{"SGN", Steps, "t", "Vorzeichen: −1, 0 oder 1", All, None, Cleared, "SGN(-3)", ""},
    FunctionText{"HEAVISIDE", Steps, "t", "0 für t < 0, 0,5 für t = 0, 1 für t > 0", All, None,
                 "wird auf 3 gesetzt: ein späteres ^ oder \\ derselben Auswertung gibt dann 0 mit Fehler 2", "HEAVISIDE(0)", ""},
    // Clock, totient, normal distribution, random numbers
    FunctionText{"TIME", Various, "t", "auf eine 24-Stunden-Uhr gebracht: über 24 in (0, 24], unter 0 in [0, 24)", "endliche t", ZeroTwo, Unchanged, "TIME(-1)", ""},
    FunctionText{"EULERPHI", Various, "t", "eulersche φ-Funktion der gerundeten Zahl t", "gerundet 1 bis 10000", "Wert 0, Fehler 1", Unchanged, "EULERPHI(12)", "EULERPHI(0)"},
    FunctionText{"GAUSS", Various, "t", "Dichte der Standardnormalverteilung e^(−t²/2) / 2,506628274631", "−50 ≤ t ≤ 50", "t wird auf ±50 begrenzt: Wert 0, Fehler 4", Unchanged, "GAUSS(0)", "GAUSS(60)"},
    FunctionText{"GSUMME", Various, "t", "Verteilungsfunktion der Standardnormalverteilung (Gauß-Summe), genähert", All, None, Unchanged, "GSUMME(1)", ""},
    FunctionText{"MCARLO", Various, "t", "Zufallszahl: für t = 0 gleichverteilt in [0, 1), sonst ganz von 0 bis n − 1 mit n = t abgeschnitten; jede Auswertung zieht neu, jeder Programmstart dieselbe Folge", "|t| < 2⁶³", ZeroTwo, Unchanged, "MCARLO(6)", ""},
    // User functions
    FunctionText{"F1", User, "t", UserMeaning, All, UserOutside, UserCode, "F1(2)", ""},
    FunctionText{"F2", User, "t", UserMeaning, All, UserOutside, UserCode, "F2(2)", ""},
    FunctionText{"F3", User, "t", UserMeaning, All, UserOutside, UserCode, "F3(2)", ""},
    FunctionText{"F4", User, "t", UserMeaning, All, UserOutside, UserCode, "F4(2)", ""},
    FunctionText{"F5", User, "t", UserMeaning, All, UserOutside, UserCode, "F5(2)", ""},
    // Special functions
    FunctionText{"GAMMA", Special, "t", "Gammafunktion Γ(t)", "t ≠ 0, −1, −2, …; t ≤ 43", ZeroFour, Unchanged, "GAMMA(5)", "GAMMA(0)"},
    FunctionText{"BETA", Special, "t; P", "Betafunktion B(t, P) = Γ(t)Γ(P)/Γ(t+P)", "wo die drei Gammawerte bestehen", ZeroFour, Unchanged, "BETA(2;3)", "BETA(0;3)"},
    FunctionText{"GAMMALN", Special, "t", "ln |Γ(t)|", "−4,5 < t ≤ 20,5, t ≠ 0, −1, …, −4, und wo die Reihe nicht negativ wird", ZeroFour, Cleared, "GAMMALN(10)", "GAMMALN(30)"},
    FunctionText{"DIGAMMA", Special, "t", "Digammafunktion ψ(t)", "t ≠ 0; negative t nicht innerhalb 1e-5 über einer ganzen Zahl", ZeroFour, Cleared, "DIGAMMA(1)", "DIGAMMA(0)"},
    FunctionText{"BESSJ0", Special, "t", "Besselfunktion J₀(t)", All, None, Cleared, "BESSJ0(1)", ""},
    FunctionText{"BESSJ1", Special, "t", "Besselfunktion J₁(t)", All, None, Cleared, "BESSJ1(1)", ""},
    FunctionText{"SI", Special, "t", "Integralsinus Si(t)", "0 < t < 50", ZeroTwo, Unchanged, "SI(1)", "SI(0)"},
    FunctionText{"CI", Special, "t", "Integralkosinus Ci(t)", "0 < t < 50", ZeroTwo, Unchanged, "CI(1)", "CI(0)"},
    FunctionText{"EI", Special, "t", "Exponentialintegral Ei(t)", "0 < t < 40", ZeroTwo, Unchanged, "EI(1)", "EI(50)"},
    FunctionText{"AI", Special, "t", "Airy-Funktion Ai(t); über 25,77 ist sie 0", All, None, Unchanged, "AI(1)", ""},
    FunctionText{"BI", Special, "t", "Airy-Funktion Bi(t); über 25,77 ist sie 1e10", All, None, Unchanged, "BI(1)", ""},
    FunctionText{"SN", Special, "t", "jacobische elliptische Funktion sn(t, k) mit dem Modul k = Q (in der Zeichnung Y); mit Q = 0 ist SN(X) = sin X", All, None, Unchanged, "SN(1)", ""},
    FunctionText{"CN", Special, "t", "jacobische elliptische Funktion cn(t, k) mit dem Modul k = Q (in der Zeichnung Y)", All, None, Unchanged, "CN(1)", ""},
    FunctionText{"DN", Special, "t", "jacobische elliptische Funktion dn(t, k) mit dem Modul k = Q (in der Zeichnung Y)", All, None, Unchanged, "DN(1)", ""},
};

}  // namespace

// The span refers to a constant with static lifetime, so pointers into it, such as the one TextOf
// returns, stay valid for the whole run. A name that appeared twice would be answered by its first
// row.
std::span<const FunctionText> FunctionTexts() { return Texts; }

}  // namespace orvana
