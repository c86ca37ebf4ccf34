/*
 * Splits a command line into the program name and its arguments, and builds one back. split trims
 * leading blanks, reads the name with takeProgramName and hands the rest to splitArguments; quote
 * and join write text that those two read back unchanged.
 */
#include "platform/base/CommandLine.h"

namespace skarn {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Reads the program name from the start of `rest` and removes it (and the blanks after it).
std::string takeProgramName(std::string_view& rest) {
  std::string name;
  bool quoted = false;
  size_t i = 0;
  for (; i < rest.size(); ++i) {
    char c = rest[i];
    // Quotes only toggle grouping and are dropped, and backslashes are copied as they are: "C:\x
    // y\a.exe" -v gives C:\x y\a.exe.
    if (c == '"') {
      quoted = !quoted;
    } else if (isBlank(c) && !quoted) {
      break;
    } else {
      name += c;
    }
  }
  while (i < rest.size() && isBlank(rest[i])) ++i;
  rest.remove_prefix(i);
  return name;
}

}  // namespace

std::vector<std::string> CommandLine::splitArguments(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  for (;;) {
    while (i < s.size() && isBlank(s[i])) ++i;
    if (i >= s.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < s.size()) {
      size_t slashes = 0;
      while (i < s.size() && s[i] == '\\') {
        ++slashes;
        ++i;
      }
      if (i < s.size() && s[i] == '"') {
        // Before a quote, half the backslashes stand and an odd one left over makes the quote
        // literal: a\\\"b gives a\"b.
        arg.append(slashes / 2, '\\');
        if (slashes % 2 == 1) {
          arg += '"';
          ++i;
        } else if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
        continue;
      }
      arg.append(slashes, '\\');
      if (i >= s.size() || (isBlank(s[i]) && !quoted)) break;
      arg += s[i++];
    }
    // An argument written as "" is kept as an empty string.
    out.push_back(std::move(arg));
  }
  return out;
}

std::vector<std::string> CommandLine::split(std::string_view commandLine) {
  while (!commandLine.empty() && isBlank(commandLine.front())) commandLine.remove_prefix(1);
  if (commandLine.empty()) return {};
  std::vector<std::string> out{takeProgramName(commandLine)};
  for (auto& a : splitArguments(commandLine)) out.push_back(std::move(a));
  return out;
}

std::string CommandLine::quote(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos)
    return std::string(argument);
  std::string out = "\"";
  size_t slashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    if (c == '"') {
      out.append(slashes * 2 + 1, '\\');
    } else {
      out.append(slashes, '\\');
    }
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, '\\');
  out += '"';
  return out;
}

std::string CommandLine::join(const std::vector<std::string>& arguments) {
  std::string out;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) out += ' ';
    const std::string& a = arguments[i];
    bool plain = !a.empty() && a.find_first_of(" \t") == std::string::npos;
    // The program name is never escaped, since takeProgramName keeps backslashes literal; it is
    // quoted only when empty or holding a blank.
    out += i > 0 ? quote(a) : plain ? a : "\"" + a + "\"";
  }
  return out;
}

}  // namespace skarn
