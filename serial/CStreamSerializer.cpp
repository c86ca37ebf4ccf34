#include "serial/CStreamSerializer.h"

CStreamSerializer::CStreamSerializer() = default;
CStreamSerializer::~CStreamSerializer() = default;

void CStreamSerializer::SetWriter(CByteLayerWrite* writer) {
  numberWriter = std::make_unique<CNumberLayerWriteNibs>(writer);
  commandWriter = std::make_unique<CCommandMarkLayerWrite>(numberWriter.get());
}

// Puts the pending bytes where byte-by-byte writing would have them: all but the last in the
// layers, the last held.
bool CStreamSerializer::spillPending() {
  bool ok = true;
  for (size_t i = 0; i + 1 < pending.size(); ++i) {
    if (!holding) {
      heldByte = pending[i];
      holding = true;
      continue;
    }
    ok = commandWriter->PutNextByte(heldByte, false) && ok;
    heldByte = pending[i];
  }
  const unsigned char last = pending.back();
  pending.clear();
  if (holding) ok = commandWriter->PutNextByte(heldByte, false) && ok;
  heldByte = last;
  holding = true;
  return ok;
}

bool CStreamSerializer::OnMarkBegin() {
  bool spilled = spill();
  return commandWriter && commandWriter->PutNextCommandByte(0, true) && spilled;
}

bool CStreamSerializer::OnMarkEnd() {
  bool spilled = spill();
  return commandWriter && commandWriter->PutNextCommandByte(1, true) && spilled;
}

bool CStreamSerializer::OnPrimitiveBegin() {
  bool spilled = spill();
  bool ok = !holding;
  holding = false;
  return ok && spilled;
}

// Each byte is held back one step so that the last one can carry the end flag.
bool CStreamSerializer::OnPrimitiveNextByte(unsigned char b) {
  if (commandWriter && !holding) {
    pending.push_back(b);
    return true;
  }
  if (!holding) {
    heldByte = b;
    holding = true;
    return true;
  }
  bool ok = commandWriter && commandWriter->PutNextByte(heldByte, false);
  heldByte = b;
  return ok;
}

bool CStreamSerializer::OnPrimitiveBytes(const unsigned char* bytes, size_t count) {
  if (!commandWriter || holding) return ISerial::OnPrimitiveBytes(bytes, count);
  pending.insert(pending.end(), bytes, bytes + count);
  return true;
}

// An empty primitive travels as the number 0.
bool CStreamSerializer::OnPrimitiveEnd() {
  if (commandWriter && !holding) {
    const bool ok = commandWriter->PutDataNumber(pending);
    pending.clear();
    return ok;
  }
  unsigned char last = holding ? heldByte : 0;
  holding = false;
  return commandWriter && commandWriter->PutNextByte(last, true);
}

// Between primitives nothing is pending or held: the number goes down in one call.
bool CStreamSerializer::OnPrimitive(const unsigned char* bytes, size_t count) {
  if (!commandWriter || holding || !pending.empty()) return ISerial::OnPrimitive(bytes, count);
  return commandWriter->PutDataNumber(bytes, count);
}

bool CStreamSerializer::finish() {
  bool spilled = spill();
  holding = false;
  return commandWriter && commandWriter->Flush() && spilled;
}

bool CStreamSerializer::OnCancel() {
  return finish();
}
bool CStreamSerializer::OnEnd() {
  return finish();
}
bool CStreamSerializer::Flush() {
  bool spilled = spill();
  return commandWriter && commandWriter->Flush() && spilled;
}
