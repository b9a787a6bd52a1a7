/*
 * Writes the help topics that are not about a single function: abbreviations, operators, numbers,
 * the parameter P, user functions, error codes, the verified drawing and the keys. Each topic
 * function puts together an HTML fragment from small helpers and passes it to Topic, which makes
 * the HelpEntry; LanguageTopics collects them. Where it can, the text is computed instead of
 * written: operator priorities, meanings of abbreviations and example results come from the
 * interpreter at the time of building. Escaped and ExampleLine also serve the function entries in
 * language_reference.cpp.
 */
#include "help/topics.h"

#include <cstdio>

#include "interp/fktint.h"
#include "interp/language/vocabulary.h"
#include "interp/text_encoding.h"

namespace orvana {
namespace {

// The two groups the topics are listed under; the verified drawing and the keys belong to the
// second.
constexpr std::string_view LanguageTopic = "Die Sprache";
constexpr std::string_view WindowTopic = "Das Fenster";

struct OperatorRow {
  char code;  // Windows-1252
  std::string_view meaning;
  // Language text in Windows-1252, evaluated by ExampleLine, whereas `meaning` is UTF-8 and shown
  // as it stands.
  std::string_view example;
};

// Priorities are not listed, since OperatorTopic asks the interpreter for them. In the row for the
// raised dot the example is split into two literals: a hex escape takes in all hex digits that
// follow, so the 3 would otherwise become part of the character code.
constexpr OperatorRow Operators[] = {
    {'+', "Summe", "2+3"},
    {'-', "Differenz", "7-2"},
    {'<', "Minimum der beiden Seiten, kein Vergleich", "3<5"},
    {'>', "Maximum der beiden Seiten, kein Vergleich", "3>5"},
    {'&', "arithmetisches Mittel (l + r)/2", "2&4"},
    {'#', "geometrisches Mittel √(l·r); Fehler 2, wenn l·r < 0", "2#8"},
    {';', "zweiter Wert: ergibt l und setzt P := r", "LOG(8;2)"},
    {'*', "Produkt; ein Faktor ab 1e10 gibt 1e10 mit Fehler 2", "2*3"},
    {'\xB7', "Produkt wie *", "2\xB7" "3"},
    {'/', "Quotient; durch 0 gibt 1e10 mit Fehler 2", "7/2"},
    {'%', "Rest der auf ganze Zahlen gerundeten Operanden (halbe zur geraden Zahl), mit dem Vorzeichen von l", "7%3"},
    {'~', "Binomialkoeffizient „l über r“ (l muss nicht ganz sein)", "4.5~2"},
    {'^', "Potenz l hoch r", "2^3^2"},
    {'\\', "Wurzel: die r-te Wurzel aus l", "8\\3"},
};

// Parts of names as a person might abbreviate them, the failing ones too.
constexpr std::string_view Abbreviations[] = {"SQ", "TA", "ARC", "ARCS", "GA", "GAMMAL", "WURZ", "TI", "HEA", "IN", "HE"};
// Letters that stand for variables, such as X, Y, P, Q and R, are left out.
constexpr std::string_view Letters = "ABCDEFGHIJLMNOSTVW";

struct KeyRow {
  std::string_view key;
  std::string_view action;
};

// Description only: a changed row changes the help, not the shortcut, so both have to be kept in
// step by hand.
constexpr KeyRow Keys[] = {
    {"Enter", "„Darstellung“: zeichnen, oder die laufende Zeichnung abbrechen"},
    {"Esc", "die laufende Zeichnung abbrechen"},
    {"F1", "diese Hilfe; steht die Schreibmarke in einem Funktionsnamen, dessen Eintrag"},
    {"Strg+Leertaste", "Funktionsnamen vervollständigen"},
    {"Strg+Z, Strg+Y", "im Textfeld rückgängig, wiederherstellen"},
    {"Strg+S", "„Bild speichern…“"},
    {"Strg+C", "„Bild kopieren“; in einem Feld mit markiertem Text: den Text kopieren"},
    {"Strg+F", "„Funktionen und Konstanten…“"},
    {"Strg+G", "„Geprüfte Darstellung“ ein oder aus"},
    {"Strg+Umschalt+S", "„Speichern…“: die Arbeit als Datei"},
    {"Strg+O", "„Öffnen…“: eine Arbeitsdatei öffnen und zeichnen"},
    {"Alt+Links, Rücktaste", "„Ansicht zurück“ (die Rücktaste im Textfeld löscht wie immer)"},
    {"Alt+Rechts", "„Ansicht vor“"},
    {"Mausrad", "um den Punkt unter dem Zeiger vergrößern oder verkleinern"},
    {"Ziehen, Umschalt+Ziehen", "das Bild verschieben; ein Rechteck vergrößern"},
};

// Fifteen significant digits hide the rounding noise of a double: 0.1+0.2 shows as 0.3. The
// longest result, with sign, point and exponent, stays well below the 40 characters.
std::string FormattedNumber(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

// Cells are plain text and are escaped here; markup in a cell would show up literally. The views
// may refer to temporary strings, as these live until the call has returned.
std::string Row(std::initializer_list<std::string_view> cells) {
  std::string html = "<tr>";
  for (std::string_view cell : cells) html += "<td>" + Escaped(cell) + "</td>";
  return html + "</tr>";
}

// The head is escaped, but `rows` is inserted as it is and must be finished HTML from Row.
std::string Table(std::initializer_list<std::string_view> head, const std::string& rows) {
  std::string html = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>";
  for (std::string_view cell : head) html += "<th>" + Escaped(cell) + "</th>";
  return html + "</tr>" + rows + "</table>";
}

std::string Paragraph(std::string_view text) { return "<p>" + Escaped(text) + "</p>"; }

// Keeps line breaks and runs of blanks, which is why several example lines can be joined with a
// newline.
std::string Code(std::string_view text) { return "<pre>" + Escaped(text) + "</pre>"; }

// `html` must already be escaped, while `title` is escaped here. The body is not searched: a
// search sees only the title and `words`, so a term that should find the topic has to be added
// there. `names` and `signature` stay empty, as HelpEntry promises for topics.
HelpEntry Topic(std::string_view title, std::string_view topic, std::string html, std::string_view words) {
  HelpEntry entry;
  entry.key = std::string(title);
  entry.title = std::string(title);
  entry.topic = std::string(topic);
  entry.html = "<h2>" + Escaped(title) + "</h2>" + html;
  entry.searchText = std::string(title) + " " + std::string(words);
  return entry;
}

std::string AbbreviationMeaning(std::string_view typed) {
  // The order matters, because ContainingName also answers for valid abbreviations. "TA" gives
  // "TAN" at once; "IN" means nothing and goes on to the message that it first stands inside SIN.
  const std::string meant = FunctionMeant(typed);
  if (!meant.empty()) return meant;
  const std::string inside = ContainingName(typed);
  return inside.empty() ? "Fehler 1: kein Name" : "Fehler 1: steht zuerst mitten in " + inside;
}

// Both tables and the printed name list come from the same FunctionTable the reader searches, so a
// new function name that captures an abbreviation shows up here without a change to the text.
HelpEntry AbbreviationTopic() {
  std::string rows;
  for (std::string_view typed : Abbreviations) rows += Row({typed, AbbreviationMeaning(typed)});
  std::string letters;
  for (char letter : Letters) {
    const std::string typed(1, letter);
    letters += Row({typed, AbbreviationMeaning(typed)});
  }
  return Topic("Abkürzungen", LanguageTopic,
               Paragraph("Ein Funktionsname darf zu jedem Anfangsstück abgekürzt werden, das in der folgenden "
                         "Liste nicht schon früher vorkommt. Orvana sucht das Getippte als Text in dieser Liste "
                         "(eine Zeile, Namen durch Leerzeichen getrennt) und nimmt die erste Fundstelle:") +
                   Code(FunctionTable) +
                   Paragraph("Steht die Fundstelle am Anfang eines Namens, ist dieser gemeint; steht sie mitten in "
                             "einem Namen, schlägt der Aufruf fehl (Wert 0, Fehler 1). Ein voller Name geht immer.") +
                   Table({"getippt", "bedeutet"}, rows) + Paragraph("Einzelne Buchstaben:") +
                   Table({"getippt", "bedeutet"}, letters),
               "Abkürzung abkürzen Name Anfangsstück");
}

HelpEntry OperatorTopic() {
  std::string rows;
  for (const OperatorRow& op : Operators) {
    bool valid = false;
    const std::string priority = std::to_string(OperatorPriority(op.code, valid));
    // The operator code is a single Windows-1252 byte; unconverted, the raised dot would be
    // invalid in the UTF-8 page.
    rows += Row({Windows1252ToUtf8(std::string(1, op.code)), priority, op.meaning, ExampleLine(op.example)});
  }
  // The two lines at the end set the two readings of a minus side by side: in 1+-2^2 it belongs to
  // the 2 alone, in -2^2 to the whole first expression.
  return Topic("Operatoren", LanguageTopic,
               Paragraph("Achtung: < ist das Minimum, > das Maximum, ~ der Binomialkoeffizient, % ein Rest "
                         "gerundeter Zahlen. Alle Operatoren werden von links nach rechts gelesen, Stufe 3 "
                         "bindet am stärksten.") +
                   Table({"Zeichen", "Stufe", "Bedeutung", "Beispiel"}, rows) +
                   Paragraph("Ein Minus vor einem Operanden gilt für diesen allein und bindet stärker als jeder "
                             "Operator; nur ganz am Anfang gilt es für den ersten Ausdruck:") +
                   Code(ExampleLine("1+-2^2") + "\n" + ExampleLine("-2^2")),
               "Operator Priorität Stufe Minimum Maximum Binomialkoeffizient Rest Potenz Wurzel Mittel < > ~ % ^ ;");
}

HelpEntry NumberTopic() {
  std::string rows;
  rows += Row({"X", "die x-Koordinate"});
  rows += Row({"Y, Q", "die y-Koordinate"});
  rows += Row({"P", "der Parameter P (Kurvenschar, Schieberegler)"});
  rows += Row({"R", "eine Variable, die immer 0 ist"});
  rows += Row({"PI", ExampleLine("PI")});
  rows += Row({"PHI", "goldener Schnitt: " + ExampleLine("PHI")});
  // The same letter in two encodings: the cell is UTF-8 for display, the example a Windows-1252
  // byte for the interpreter.
  rows += Row({"É", "eulersche Zahl: " + ExampleLine("\xC9")});
  rows += Row({"K1 … K5", "Konstanten, 0 solange nicht gesetzt („Funktionen und Konstanten…“)"});
  std::string brackets;
  brackets += Row({"( … )", "Klammer", ExampleLine("(1+2)*3")});
  brackets += Row({"[ … ]", "ganzzahliger Teil; negative ganze Zahlen eins tiefer", ExampleLine("[-2.5]")});
  brackets += Row({"| … |", "Betrag", ExampleLine("|2-5|")});
  // The two examples prove the claims about the decimal comma and ignored blanks, as the
  // interpreter reads them when the help is built.
  return Topic("Zahlen, Variablen, Konstanten", LanguageTopic,
               Paragraph("Zahlen sind Ziffern mit höchstens einem Dezimalpunkt; ein Dezimalkomma geht auch. "
                         "Es gibt keinen Exponenten (1.5E3 liest 1.5 und scheitert an E). Leerzeichen zählen "
                         "nicht (1 2 ist 12).") +
                   Code(ExampleLine("2,5") + "\n" + ExampleLine("1 2")) + Table({"Text", "Bedeutung"}, rows) +
                   Paragraph("Die schließenden Zeichen ), ] und | sind austauschbar; fehlende am Ende sind kein "
                             "Fehler. Klammern, Beträge und Aufrufe dürfen 256 Ebenen tief geschachtelt sein.") +
                   Table({"Zeichen", "Bedeutung", "Beispiel"}, brackets),
               "Zahl Dezimalkomma Variable Konstante X Y Q P R PI PHI É K1 K2 K3 K4 K5 Klammer Betrag");
}

// Both examples store a second value, so their lines end with the P they leave behind: 2 for
// LOG(8;2) and 3 for BETA(2;3).
HelpEntry ParameterTopic() {
  return Topic("Parameter P und ;", LanguageTopic,
               Paragraph("P ist der Parameter aus „Parameter P =“; mit „Kurvenschar“ wird für jedes P vom Start- "
                         "bis zum Endwert in Schritten von Δ eine Kurve gezeichnet. Der Operator ; ergibt seinen "
                         "linken Wert und speichert den rechten in P. LOG, WP, EXPP und BETA lesen P nach ihrem "
                         "Argument, also schreibt man den zweiten Wert mit ; hinein:") +
                   Code(ExampleLine("LOG(8;2)") + "\n" + ExampleLine("BETA(2;3)")) +
                   Paragraph("Ohne ; gilt das aktuelle P (in einer Kurvenschar das der Kurve)."),
               "Parameter P Semikolon zweiter Wert Kurvenschar");
}

// Pure text without evaluated examples: ExampleLine works on interpreter state of its own, in
// which the functions of the session are not visible.
HelpEntry UserTopic() {
  return Topic("Benutzerfunktionen F1–F5, Konstanten K1–K5", LanguageTopic,
               Paragraph("„Funktionen und Konstanten…“ (Strg+F) setzt F1 bis F5 und K1 bis K5 für die Sitzung. "
                         "F1 bis F5 sind Texte der Sprache mit X als Argument; sie dürfen X, P, Q, einander und "
                         "sich selbst benutzen, bis zu acht Aufrufe tief. K1 bis K5 werden wie die P-Felder "
                         "gelesen (ein Dezimalkomma geht, PI/2 geht, Unlesbares ist 0). Mit F1 = X*X zeichnet "
                         "F1(X)-Y die Parabel. Ein leerer Text gibt 0 mit Fehler 1."),
               "Benutzerfunktion F1 F2 F3 F4 F5 Konstante K1 K2 K3 K4 K5");
}

// The rows are written by hand and must follow the interpreter. The examples show that order
// counts: in INT(2)^2 the code 3 is already set when ^ runs, which therefore fails; in 2^2+INT(2)
// the power is finished before INT sets it.
HelpEntry ErrorTopic() {
  std::string rows;
  rows += Row({"0", "kein Fehler"});
  rows += Row({"1", "Text nicht lesbar (unbekanntes Zeichen, unbekannte Funktion, leerer Text)"});
  rows += Row({"2", "Operation für ihre Operanden nicht definiert (Wert meist 0 oder 1e10)"});
  rows += Row({"3", "von INT und HEAVISIDE mit ihrem normalen Wert gesetzt"});
  rows += Row({"4", "Überlauf: ein Wert über 1e10 wird als 1e10 zurückgegeben; scheiternde spezielle Funktion"});
  return Topic("Fehlercodes", LanguageTopic,
               Paragraph("Kein Fehler hält eine Auswertung an: ein Fehlschlag gibt einen Ersatzwert und einen "
                         "Fehlercode, und das Lesen geht weiter. Ein späterer Code überschreibt einen früheren.") +
                   Table({"Code", "Bedeutung"}, rows) +
                   Paragraph("Nach Code 2, 3 oder 4 geben ^ und \\ in derselben Auswertung 0 mit Fehler 2:") +
                   Code(ExampleLine("INT(2)^2") + "\n" + ExampleLine("2^2+INT(2)")) +
                   Paragraph("SGN, GAMMALN, DIGAMMA, BESSJ0, BESSJ1 und F1 bis F5 löschen den Code."),
               "Fehler Fehlercode Ersatzwert Überlauf");
}

// The list is written as raw HTML, with its texts escaped piece by piece, because Paragraph would
// escape the tags as well.
HelpEntry VerifiedTopic() {
  return Topic("Geprüfte Darstellung: Blau und Orange", WindowTopic,
               Paragraph("„Geprüfte Darstellung“ (Strg+G) liest die Gleichung mit Intervallarithmetik und gibt "
                         "jedem Bildpunkt eine von drei Antworten:") +
                   "<ul><li><b>" + Escaped("Blau") + "</b>: " +
                   Escaped("der Bildpunkt enthält nachweislich einen Punkt der Kurve (F ist dort 0 oder wechselt "
                           "stetig das Vorzeichen).") +
                   "</li><li><b>" + Escaped("Nicht markiert") + "</b>: " +
                   Escaped("nachweislich keine Nullstelle im Bildpunkt.") + "</li><li><b>" + Escaped("Orange") +
                   "</b>: " + Escaped("unentschieden: weder das eine noch das andere ließ sich zeigen.") +
                   "</li></ul>" +
                   Paragraph("Die gewöhnliche Darstellung markiert Vorzeichenwechsel in Blau; sie sieht keine Kurve, "
                             "an der F das Vorzeichen nicht wechselt, und zeichnet Linien, wo F springt."),
               "geprüft Intervall blau orange Farbe unentschieden");
}

HelpEntry KeyTopic() {
  std::string rows;
  for (const KeyRow& key : Keys) rows += Row({key.key, key.action});
  return Topic("Tasten", WindowTopic, Table({"Taste", "Wirkung"}, rows), "Taste Tastatur Kürzel Maus");
}

}  // namespace

// Replaces the four characters in a single pass, so an "&" it has just written is not escaped
// again; calling it twice on the same text would do that. Working by bytes leaves UTF-8 intact,
// since the bytes of multi-byte characters are all above 127.
std::string Escaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '&': escaped += "&amp;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// Takes Windows-1252 and returns UTF-8. The code shown is the one left at the end of the
// evaluation, so an error that a later step cleared or replaced does not appear.
std::string ExampleLine(std::string_view expression) {
  // A new state for each example keeps the P and the error code of one from reaching the next.
  InterpreterGlobals g;
  const double value = EvalExpression(std::string(expression), 0, g);
  std::string line = Windows1252ToUtf8(expression) + " = " + FormattedNumber(value) + " (Fehler " +
                     std::to_string(g.EvalError);
  // P is mentioned only if the expression leaves it other than 0, as LOG(8;2) does with ", danach
  // P = 2".
  if (g.ParamP != 0) line += ", danach P = " + FormattedNumber(g.ParamP);
  return line + ")";
}

// This order is the order in the reference, where LanguageReference appends the topics after the
// functions. Each call builds and evaluates everything again.
std::vector<HelpEntry> LanguageTopics() {
  return {AbbreviationTopic(), OperatorTopic(), NumberTopic(), ParameterTopic(),
          UserTopic(),         ErrorTopic(),    VerifiedTopic(), KeyTopic()};
}

}  // namespace orvana
