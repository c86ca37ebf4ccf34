// Windows command lines: split into an argument vector by the rules of the Windows C run time, and
// built back from one.
//
// Arguments are separated by blanks and tabs. Double quotes group text with blanks into one
// argument and may appear inside it; 2n backslashes before a quote give n backslashes and the quote
// opens or closes a quoted part; 2n+1 backslashes before a quote give n backslashes and a literal
// quote; backslashes elsewhere stand as they are; inside a quoted part "" gives a literal quote.
// The program name (first argument of a whole command line) is simpler: quotes only group, and
// backslashes are always literal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace skarn {

class CommandLine {
 public:
  // A whole command line: the program name, then the arguments.
  static std::vector<std::string> split(std::string_view commandLine);
  // Arguments only (a command template or the text after the program name).
  static std::vector<std::string> splitArguments(std::string_view arguments);
  // One argument written so that splitArguments gives it back unchanged.
  static std::string quote(std::string_view argument);
  // A command line that split() turns back into `arguments` (the first is the program name,
  // which must not contain a double quote).
  static std::string join(const std::vector<std::string>& arguments);
};

}  // namespace skarn
