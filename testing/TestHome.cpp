/*
 * Gives each TestHome a fresh temporary folder and points SKARN_HOME, HOME and the XDG variables
 * inside it. Each variable's earlier value is saved the first time it is set, so the destructor
 * can restore it or unset it. The first live TestHome becomes current() until it is destroyed.
 */
#include "testing/TestHome.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

namespace skarn::testing {
namespace {
TestHome* g_current = nullptr;
}

TestHome::TestHome() {
  fs::path base = fs::temp_directory_path();
  std::string pattern = (base / "skarn-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in the buffer itself, so `pattern` then names the folder
  // it created.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a test home");
  m_path = pattern;
  for (const char* sub : {"profile", "data", "data/drive_c", "run", "home", "home/.config",
                          "home/.local/share", "home/.cache", "home/.local/state"}) {
    fs::create_directories(m_path / sub);
  }
  ::chmod((m_path / "run").c_str(), 0700);
  setEnv("SKARN_HOME", m_path.string());
  setEnv("HOME", (m_path / "home").string());
  setEnv("XDG_CONFIG_HOME", (m_path / "home/.config").string());
  setEnv("XDG_DATA_HOME", (m_path / "home/.local/share").string());
  setEnv("XDG_CACHE_HOME", (m_path / "home/.cache").string());
  setEnv("XDG_STATE_HOME", (m_path / "home/.local/state").string());
  setEnv("XDG_RUNTIME_DIR", (m_path / "run").string());
  // A TestHome made while another is live leaves current() on the first one.
  if (!g_current) g_current = this;
}

TestHome::~TestHome() {
  if (g_current == this) g_current = nullptr;
  for (auto& [name, value] : m_saved) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
  // The error_code overload keeps removal failures from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(m_path, ec);
}

TestHome* TestHome::current() {
  return g_current;
}

void TestHome::setEnv(const char* name, const std::string& value) {
  // Only the first value seen is saved, so setting a name twice still restores what was there
  // before this TestHome.
  if (!m_saved.count(name)) {
    const char* old = std::getenv(name);
    m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  ::setenv(name, value.c_str(), 1);
}

}  // namespace skarn::testing
