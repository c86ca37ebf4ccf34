#include "testing/PrivateLocales.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace skarn::testing {

PrivateLocales::PrivateLocales(fs::path folder) : m_folder(std::move(folder)) {
  fs::create_directories(m_folder);
  if (const char* old = std::getenv("LOCPATH")) m_saved = old;
  ::setenv("LOCPATH", m_folder.c_str(), 1);
}

PrivateLocales::~PrivateLocales() {
  if (m_saved)
    ::setenv("LOCPATH", m_saved->c_str(), 1);
  else
    ::unsetenv("LOCPATH");
}

bool PrivateLocales::install(const std::string& base) {
  return install(std::vector<std::string>{base});
}

bool PrivateLocales::install(const std::vector<std::string>& bases) {
  // Only the categories the name is opened with, the characters those of POSIX: the others
  // (collation above all) take seconds to compile and no test reads them. A locale whose dates
  // need its own characters (the compiler fails on ja_JP's without them) is made again with them.
  std::vector<std::string> missing = compile(bases, false);
  if (!missing.empty()) missing = compile(missing, true);
  return missing.empty();
}

std::vector<std::string> PrivateLocales::compile(const std::vector<std::string>& bases, bool ownCharacters) {
  // -c: the categories left out are only warned about.
  std::string command;
  for (const std::string& base : bases) {
    const fs::path source = m_folder / (base + ".src");
    {
      std::ofstream out(source);
      out << "LC_CTYPE\ncopy \"" << (ownCharacters ? base : std::string("POSIX"))
          << "\"\nEND LC_CTYPE\nLC_TIME\ncopy \"" << base << "\"\nEND LC_TIME\n";
    }
    const fs::path target = m_folder / (base + ".UTF-8");
    command +=
        "localedef -c -i '" + source.string() + "' -f UTF-8 '" + target.string() + "' >/dev/null 2>&1 & ";
  }
  command += "wait";
  (void)std::system(command.c_str());
  std::vector<std::string> missing;
  std::error_code error;
  for (const std::string& base : bases) {
    const fs::path target = m_folder / (base + ".UTF-8");
    if (!fs::exists(target / "LC_TIME", error) || !fs::exists(target / "LC_CTYPE", error))
      missing.push_back(base);
  }
  return missing;
}

}  // namespace skarn::testing
