// The separator a separated-value file's lines use, by one rule a person can follow (the README's
// import section says it in a sentence).
#pragma once

#include <string_view>

class SeparatorChoice {
 public:
  // Of TAB, semicolon and comma: the one that splits every line alike into more than one field,
  // the header too; else the one that splits every line into more than one field; else `chosen`,
  // the separator of the type the person chose. Where several do, TAB wins, as text seldom holds
  // one ("Smith, John<TAB>555 0101"); else the one that comes first in the lines, as a line's
  // first column, a name, seldom holds a separator ("Dupont;Jean;12 rue de la Paix,75002 Paris"
  // at its semicolons, "Smith, friends;work;golf" at its comma). A separator inside a quoted value
  // never counts; a quote opens a value only at the value's start (an inch mark, 6'2", does not).
  // A comma between two digits is a decimal comma ("1.250,50") while another separator splits the
  // lines alike without it; it counts as a separator only where the comma is the file's own
  // ("Smith,John,12345,5550101"). A line of blanks and separators only (spreadsheets leave them
  // below the data) is no line, nor are the control characters the reader drops (the Ctrl+Z end
  // mark older programs write) text. One walk over the text.
  static char InUse(std::string_view text, char chosen);
};
