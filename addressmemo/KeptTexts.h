// What a module view's editor had written into its record when the record's file is read again
// (the reload after a synchronisation), and the record that holds it afterwards: the same record
// while it holds it, else another that does, as when a record changed on the handheld as well is
// kept twice, the desktop's copy under a new id. The keys typed next go on in that record.
#pragma once

#include <functional>
#include <vector>

#include "addressmemo/EditorKeyboard.h"
#include "outside/tabula50/CDbRecord.h"
#include "outside/tabula50/CDbTable.h"

class KeptTexts {
 public:
  // A record's texts as the editor shows them.
  using TextsOf = std::function<std::vector<CString>(CDbRecord&)>;

  // The editor shows `record` (0: a new one, or none) with `texts`, as its file is closed.
  void Keep(DWORD record, std::vector<CString> texts);
  // After the file was read again: the record that holds the kept texts (`kept` while it does, or
  // when none does), read through `probe`, a record of `table`'s kind. The keyboard follows it;
  // when no record holds them it goes to the list, if the person had typed them.
  DWORD Follow(DWORD kept, CDbTable* table, CDbRecord& probe, const TextsOf& textsOf,
               EditorKeyboard& keyboard);

 private:
  DWORD m_record = 0;
  std::vector<CString> m_texts;
};
