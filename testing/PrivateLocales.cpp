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

bool PrivateLocales::install(const std::string& base, bool numbers) {
  // Only the categories the name is opened with: the others (collation above all) take seconds
  // to compile and no test reads them.
  const fs::path source = m_folder / (base + ".src");
  {
    std::ofstream out(source);
    out << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\nLC_TIME\ncopy \"" << base << "\"\nEND LC_TIME\n";
    if (numbers) out << "LC_NUMERIC\ncopy \"" << base << "\"\nEND LC_NUMERIC\n";
  }
  const fs::path target = m_folder / (base + ".UTF-8");
  // -c: the categories left out are only warned about.
  const std::string command =
      "localedef -c -i '" + source.string() + "' -f UTF-8 '" + target.string() + "' >/dev/null 2>&1";
  (void)std::system(command.c_str());
  std::error_code error;
  return fs::exists(target / "LC_TIME", error) && fs::exists(target / "LC_CTYPE", error) &&
         (!numbers || fs::exists(target / "LC_NUMERIC", error));
}

}  // namespace skarn::testing
