#include "testing/PrivateLocales.h"

#include <gnu/libc-version.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace skarn::testing {
namespace {

// Locales compiled once for every test of the machine's user: a compile takes a second or more,
// and the result depends only on the C library. Empty when the folder cannot be trusted (another
// user's).
fs::path sharedFolder() {
  std::error_code error;
  const fs::path folder = fs::temp_directory_path(error) /
                          ("skarn-test-locales-" + std::to_string(::getuid())) / ::gnu_get_libc_version();
  fs::create_directories(folder, error);
  struct stat info {};
  for (const fs::path& part : {folder.parent_path(), folder})
    if (::lstat(part.c_str(), &info) != 0 || info.st_uid != ::getuid() || !S_ISDIR(info.st_mode)) return {};
  return folder;
}

bool isMade(const fs::path& locale) {
  std::error_code error;
  return fs::exists(locale / "LC_TIME", error) && fs::exists(locale / "LC_CTYPE", error);
}

// A locale compiled here goes to the shared folder whole or not at all.
void share(const fs::path& made, const fs::path& shared) {
  std::error_code error;
  const fs::path part = shared.string() + ".part" + std::to_string(::getpid());
  fs::remove_all(part, error);
  fs::copy(made, part, fs::copy_options::recursive, error);
  if (!error) fs::rename(part, shared, error);
  fs::remove_all(part, error);
}

}  // namespace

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
  if (!numbers) return install(std::vector<std::string>{base});
  // With its numbers it is another locale than the shared one of the same name: made here alone
  // (never through a link to the shared one).
  std::error_code error;
  fs::remove_all(m_folder / (base + ".UTF-8"), error);
  std::vector<std::string> missing = compile({base}, false, true);
  if (!missing.empty()) missing = compile(missing, true, true);
  return missing.empty();
}

bool PrivateLocales::install(const std::vector<std::string>& bases) {
  const fs::path shared = sharedFolder();
  std::vector<std::string> toMake;
  std::error_code error;
  for (const std::string& base : bases) {
    const fs::path locale = m_folder / (base + ".UTF-8");
    if (!shared.empty() && isMade(shared / locale.filename())) {
      fs::remove_all(locale, error);
      fs::create_directory_symlink(shared / locale.filename(), locale, error);
    }
    if (!isMade(locale)) toMake.push_back(base);
  }
  // Only the categories the name is opened with, the characters those of POSIX: the others
  // (collation above all) take seconds to compile and no test reads them. A locale whose dates
  // need its own characters (the compiler fails on ja_JP's without them) is made again with them.
  std::vector<std::string> missing = compile(toMake, false);
  if (!missing.empty()) missing = compile(missing, true);
  for (const std::string& base : toMake) {
    const fs::path locale = m_folder / (base + ".UTF-8");
    if (!shared.empty() && isMade(locale)) share(locale, shared / locale.filename());
  }
  return missing.empty();
}

std::vector<std::string> PrivateLocales::compile(const std::vector<std::string>& bases, bool ownCharacters,
                                                 bool numbers) {
  if (bases.empty()) return {};
  // -c: the categories left out are only warned about.
  std::string command;
  for (const std::string& base : bases) {
    const fs::path source = m_folder / (base + ".src");
    {
      std::ofstream out(source);
      out << "LC_CTYPE\ncopy \"" << (ownCharacters ? base : std::string("POSIX"))
          << "\"\nEND LC_CTYPE\nLC_TIME\ncopy \"" << base << "\"\nEND LC_TIME\n";
      if (numbers) out << "LC_NUMERIC\ncopy \"" << base << "\"\nEND LC_NUMERIC\n";
    }
    const fs::path target = m_folder / (base + ".UTF-8");
    command +=
        "localedef -c -i '" + source.string() + "' -f UTF-8 '" + target.string() + "' >/dev/null 2>&1 & ";
  }
  command += "wait";
  (void)std::system(command.c_str());
  std::error_code error;
  std::vector<std::string> missing;
  for (const std::string& base : bases)
    if (!isMade(m_folder / (base + ".UTF-8")) ||
        (numbers && !fs::exists(m_folder / (base + ".UTF-8") / "LC_NUMERIC", error)))
      missing.push_back(base);
  return missing;
}

}  // namespace skarn::testing
