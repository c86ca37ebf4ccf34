// An object reference as bytes: which process, apartment thread and object an interface pointer
// of another apartment stands for, and how the reference it carries is counted. See README.md
// for the layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/com/Unknown.h"

namespace skarn::com {

// What the reference holds at the object's process.
enum class RefCredit : uint32_t {
  None = 0,       // nothing: the reader asks for a reference of its own
  Pending = 1,    // one reference waiting for the first reader (normal marshalling)
  Table = 2,      // the table keeps the object until the data is released (table-strong)
  TableWeak = 3,  // the table names the object without keeping it (table-weak)
  Slot = 4,       // one reference already counted for the process in `creditSlot`
};

struct ObjectRef {
  static constexpr uint32_t kMagic = 0x524F'4B53;  // "SKOR"
  static constexpr uint16_t kVersion = 1;
  static constexpr size_t kSize = 52;

  uint32_t slot = 0;    // the owning process's bus slot
  uint32_t pid = 0;     // and its process id, so a reused slot is not mistaken for it
  uint32_t thread = 0;  // the apartment thread
  uint64_t oid = 0;     // the object, unique in its process
  IID iid{};
  RefCredit credit = RefCredit::None;
  uint32_t creditSlot = 0;

  void Encode(uint8_t out[kSize]) const;
  // Empty when the bytes are not a reference of this version.
  static std::optional<ObjectRef> Decode(const uint8_t* in, size_t size);
};

// A GUID as 16 bytes in its registry byte order (Data1..3 little-endian, then Data4).
void PutGuid(uint8_t*& p, const GUID& g);
GUID GetGuid(const uint8_t*& p);

}  // namespace skarn::com
