// Where this system keeps its files on Linux.
//
// With SKARN_HOME set (tests always set it), everything lives below it:
//   $SKARN_HOME/profile   registry hives and per-account settings
//   $SKARN_HOME/data      the data root; Windows drive "C:" is $SKARN_HOME/data/drive_c
//   $SKARN_HOME/run       the per-user runtime folder (mode 0700): sockets, named objects
//   $SKARN_HOME/cache     what is kept only to save work (may be removed at any time)
// Otherwise the XDG base directories are used ($XDG_CONFIG_HOME/skarn-desktop,
// $XDG_DATA_HOME/skarn-desktop, $XDG_CACHE_HOME/skarn-desktop). The runtime folder is the
// profile's own, named after its profile folder (<tag>): $XDG_RUNTIME_DIR/skarn-desktop-<tag>, or
// /tmp/skarn-desktop-<uid>-<tag> (when another user holds that name, the next of
// /tmp/skarn-desktop-<uid>-<tag>.1, .2 ... .7 that is this user's own; when none is, or /tmp cannot
// be used, the profile's own folder "run"; said once on standard error).
// The roots are read from the environment at each call, so a test may move them.
#pragma once

#include <filesystem>

namespace skarn {

class Roots {
 public:
  static std::filesystem::path profile();
  static std::filesystem::path data();
  // The cache folder (not created here).
  static std::filesystem::path cache();
  // The runtime folder, created with mode 0700 when missing. Throws std::runtime_error when it
  // cannot be made, or exists but is not owned by this user or is open to others. Found once for
  // the variables it is named from: later calls only look that it is still the folder found, this
  // user's and private, and find it anew when it is not (gone, replaced, opened to others) or the
  // variables changed.
  static std::filesystem::path runtime();
  // Whether this process said where its runtime folder went instead of /tmp (above; each notice is
  // said once per process), and forgetting that it did: the test main does after each test, so
  // that every test finds the runtime folder as a new process would.
  static bool runtimeNoticesSaid();
  static void forgetRuntimeNotices();
  // Creates the profile and data roots when missing (mode 0700).
  static void ensure();
  // Creates each missing folder of `folder` with mode 0700 whatever the umask (folders that exist
  // keep their mode): every folder this system makes for a user's data is private to the user.
  // True when `folder` is a folder afterwards.
  static bool createPrivateFolders(const std::filesystem::path& folder);
};

}  // namespace skarn
