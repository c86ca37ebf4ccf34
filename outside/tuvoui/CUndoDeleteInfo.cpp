/*
 * Keeps a stack of deleted records with their former status and archive bit: Add flags a record
 * deleted and stores it, Restore pops the newest and puts its old values back, and Clear drops
 * every record.
 */
#include "outside/tuvoui/CUndoDeleteInfo.h"

namespace {
constexpr int kStatusDeleted = 4;
}

CUndoDeleteInfo::~CUndoDeleteInfo() = default;

BOOL CUndoDeleteInfo::Add(CDbRecord* record, BOOL archive) {
  if (!record) return FALSE;
  Entry entry;
  entry.status = record->GetStatus();
  entry.archived = record->IsArchived();
  // The record is only adopted after SetStatus returns 0, so on failure the caller still owns it
  // unchanged.
  if (record->SetStatus(entry.status | kStatusDeleted) != 0) return FALSE;
  if (archive) record->SetArchiveBit(TRUE);
  entry.record.reset(record);
  m_entries.push_back(std::move(entry));
  return TRUE;
}

CDbRecord* CUndoDeleteInfo::Restore() {
  if (m_entries.empty()) return nullptr;
  Entry entry = std::move(m_entries.back());
  m_entries.pop_back();
  entry.record->SetArchiveBit(entry.archived);
  entry.record->SetStatus(entry.status);
  return entry.record.release();
}

void CUndoDeleteInfo::Clear() {
  m_entries.clear();
  // Resets the category to the same value a new store starts with.
  m_nCategoryID = -3;
}
