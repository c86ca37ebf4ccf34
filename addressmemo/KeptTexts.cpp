/*
 * Keeps the editor's texts and record id before a reload, then finds the record that holds those
 * texts afterwards and moves the keyboard with it.
 */
#include "addressmemo/KeptTexts.h"

#include <utility>

#include "outside/tabula50/CDbIterator.h"
#include "sharekit/RecordFunctions.h"

void KeptTexts::Keep(DWORD record, std::vector<CString> texts) {
  m_record = record;
  m_texts = record ? std::move(texts) : std::vector<CString>();
}

DWORD KeptTexts::Follow(DWORD kept, CDbTable* table, CDbRecord& probe, const TextsOf& textsOf,
                        EditorKeyboard& keyboard) {
  const std::vector<CString> texts = std::exchange(m_texts, {});
  // m_texts is emptied on every call, so a second Follow returns `kept` untouched.
  if (!kept || kept != std::exchange(m_record, 0) || texts.empty() || !table) return kept;
  CDbIterator iterator(table);
  if (iterator.FindByRecordID(kept, probe) == 0 && textsOf(probe) == texts) return kept;
  DWORD found = 0;
  // The first other valid record with equal texts wins. When there is none, found stays 0.
  for (int rc = iterator.FindFirst(probe); rc == 0 && !found; rc = iterator.FindNext(probe))
    if (IsRecordValid(&probe) && probe.GetRecordID() != kept && textsOf(probe) == texts)
      found = probe.GetRecordID();
  keyboard.Followed(kept, found);
  return found ? found : kept;
}
