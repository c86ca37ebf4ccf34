// Locales made for one test in a folder of its own, which LOCPATH names for as long as the object
// lives: the C library then finds only those, so a test chooses which locales the machine has
// installed (none at all, while nothing was made). What the locale compiler made is kept for the
// user's later tests in a folder of the temporary directory, one per C library version.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace skarn::testing {

class PrivateLocales {
 public:
  explicit PrivateLocales(std::filesystem::path folder);
  ~PrivateLocales();
  PrivateLocales(const PrivateLocales&) = delete;
  PrivateLocales& operator=(const PrivateLocales&) = delete;

  // Makes the date and time category of a locale ("de_DE") under the name "de_DE.UTF-8", with its
  // numbers (decimal point, grouping) too when asked. False when the machine has no locale
  // compiler or no source for it.
  bool install(const std::string& base, bool numbers = false);
  // Makes several at once, each compiled beside the others; true when every one was made.
  bool install(const std::vector<std::string>& bases);

 private:
  // Compiles them side by side; the ones not made.
  std::vector<std::string> compile(const std::vector<std::string>& bases, bool ownCharacters,
                                   bool numbers = false);

  std::filesystem::path m_folder;
  std::optional<std::string> m_saved;
};

}  // namespace skarn::testing
