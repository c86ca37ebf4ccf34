// Options a fuzz target gives libFuzzer as its own defaults. libFuzzer parses its command line only
// after LLVMFuzzerInitialize, which may replace argc and argv; an option put in front there counts
// as typed first, and one the user types still decides.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace skarn::fuzz {

// Whether the command line gives the option `name` ("-name="). Arguments after
// -ignore_remaining_args=1 belong to the target, not to libFuzzer.
inline bool HasOption(int argc, char** argv, std::string_view name) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "-ignore_remaining_args=1") return false;
    if (arg.starts_with(name)) return true;
  }
  return false;
}

// Puts each of `options` ("-name=value") in front of the arguments unless the command line gives
// an option of that name, and says so on stderr. The arguments stay valid for the whole run.
inline void AddDefaultOptions(int* argc, char*** argv, std::initializer_list<const char*> options) {
  if (*argc < 1) return;
  static std::vector<std::string> added;
  for (std::string_view option : options) {
    const std::string_view name = option.substr(0, option.find('=') + 1);
    if (!name.empty() && !HasOption(*argc, *argv, name)) added.emplace_back(option);
  }
  if (added.empty()) return;
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  for (std::string& option : added) {
    args.insert(args.begin() + 1, option.data());
    std::fprintf(stderr, "INFO: default option of this fuzzer: %s\n", option.c_str());
  }
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
}

}  // namespace skarn::fuzz
