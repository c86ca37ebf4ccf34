// A private SKARN_HOME for one test: a fresh temporary folder that holds the profile, data and
// runtime roots, with HOME and the XDG variables pointed inside it. The folder and everything in
// it are removed when the TestHome goes away, and the previous environment is restored.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace skarn::testing {

class TestHome {
 public:
  TestHome();
  ~TestHome();
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path profileRoot() const { return m_path / "profile"; }
  std::filesystem::path dataRoot() const { return m_path / "data"; }
  // Linux folder behind the Windows drive "C:".
  std::filesystem::path driveC() const { return m_path / "data" / "drive_c"; }
  std::filesystem::path runtimeRoot() const { return m_path / "run"; }

  // The home the test main made for the running test case (nullptr outside a test).
  static TestHome* current();

 private:
  void setEnv(const char* name, const std::string& value);

  std::filesystem::path m_path;
  std::map<std::string, std::optional<std::string>> m_saved;
};

}  // namespace skarn::testing
