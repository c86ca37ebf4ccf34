// The mark a synchronisation run keeps in the user's folder while it replaces the desktop's files,
// so that a run ended at any instant (killed, the power lost) is found and mended by the next one.
//
// "<table>.sync-run" holds the bytes the desktop's files (archive, table, backup) held before the
// run; it is written before the run writes any of them and removed once the handheld's database is
// closed (which writes the handheld). "<table>.sync-end" names what the handheld holds once that
// close is done; it is written after the desktop's files are all replaced, just before the close.
// Both are replaced whole (temporary file, flush, rename), so each is there whole or not at all.
//
// A mark found at a run's start: when the handheld holds what "<table>.sync-end" names, the close
// was done and the run is kept on both sides; otherwise the desktop's files get their bytes back,
// and the handheld, which drops what a run left open, holds what it held before: both sides are as
// they were, and the run is done again from the start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/CString.h"

class CSyncRunMark {
 public:
  // The mark of the table file `table` (a Windows-form path).
  explicit CSyncRunMark(const CString& table);

  const CString& Path() const { return m_path; }
  bool Exists() const;
  // Keeps the bytes of the files (a missing one as missing; one that cannot be read, which the run
  // cannot replace, is left out) and writes the mark. False when the mark cannot be written.
  bool Begin(const std::vector<CString>& files);
  // Reads the mark a run left. False when it does not parse.
  bool Load();
  // Writes what the handheld holds once the run's close is done.
  bool SetHandheldEnd(uint64_t fingerprint) const;
  // What the handheld holds once the close of the marked run is done; none when the run did not
  // get that far.
  std::optional<uint64_t> HandheldEnd() const;
  // Gives each kept file the bytes it held before the run (a file that holds them is left alone).
  // False when one could not be put back.
  bool PutBack() const;
  // Removes the mark (the run is kept, or undone).
  void Remove();

  // A file's bytes; false when it exists but cannot be read (a missing file gives true, missing).
  static bool ReadBytes(const CString& path, std::string& bytes, bool& missing);

 private:
  struct Kept {
    CString path;
    bool missing = false;
    std::string bytes;
  };
  std::string Format() const;
  bool Parse(const std::string& text);

  CString m_path, m_endPath;
  std::vector<Kept> m_files;
};
