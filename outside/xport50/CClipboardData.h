// A bounded reader and writer over a clipboard block. Every read and write is checked against the
// block's size: one that would pass its end does nothing and answers FALSE, and the object then
// stays failed (IsOK), so a hostile length can never reach memory outside the block.
#pragma once

#include "platform/base/WinTypes.h"

class CClipboardData {
 public:
  // Over a global block: locks it for the object's lifetime; its size is GlobalSize's.
  explicit CClipboardData(HGLOBAL block);
  // Over memory the caller holds (size bytes at data).
  CClipboardData(BYTE* data, DWORD size);
  CClipboardData(const CClipboardData&) = delete;
  CClipboardData& operator=(const CClipboardData&) = delete;
  ~CClipboardData();

  BOOL IsOK() const { return m_data != nullptr && !m_failed; }
  BYTE* GetData() const { return m_data; }
  DWORD GetSize() const { return m_size; }
  DWORD GetPosition() const { return m_position; }
  DWORD GetRemaining() const { return m_size - m_position; }
  BYTE* GetCurrent() const { return m_data ? m_data + m_position : nullptr; }

  // Moves to an offset within the block (FALSE past its end).
  BOOL Seek(DWORD position);
  // Moves on after bytes the caller wrote or read at GetCurrent (FALSE past the end).
  BOOL Skip(DWORD bytes);
  BOOL Write(const void* source, DWORD bytes);
  BOOL Read(void* dest, DWORD bytes);
  // Little-endian 32-bit values.
  BOOL WriteDWORD(DWORD value);
  BOOL ReadDWORD(DWORD& value);
  // The 32-bit value at an offset, without moving (FALSE past the end).
  BOOL PeekDWORD(DWORD position, DWORD& value) const;
  BOOL PokeDWORD(DWORD position, DWORD value);

 private:
  bool fits(DWORD position, DWORD bytes) const {
    return m_data && position <= m_size && bytes <= m_size - position;
  }

  HGLOBAL m_block = nullptr;
  BYTE* m_data = nullptr;
  DWORD m_size = 0;
  DWORD m_position = 0;
  bool m_failed = false;
};
