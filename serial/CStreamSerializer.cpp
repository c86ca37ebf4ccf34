#include "serial/CStreamSerializer.h"

#include "objmodel/ZeroTail.h"

CStreamSerializer::CStreamSerializer() = default;
CStreamSerializer::~CStreamSerializer() = default;

void CStreamSerializer::SetWriter(CByteLayerWrite* writer) {
  commandWriter.reset();
  numberWriter.emplace(writer);
  commandWriter.emplace(&*numberWriter);
  settle();
}

void CStreamSerializer::addPending(const unsigned char* bytes, size_t count) {
  const size_t kept = skarn::WithoutZeroTail(bytes, count);
  if (kept != 0) {
    pending.resize(pending.size() + pendingZeros);
    pending.insert(pending.end(), bytes, bytes + kept);
    pendingZeros = 0;
  }
  pendingZeros += count - kept;
}

// Puts the pending bytes where byte-by-byte writing would have them: all but the last in the
// layers, the last held.
bool CStreamSerializer::spillPending() {
  pending.resize(pending.size() + pendingZeros);
  pendingZeros = 0;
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

bool CStreamSerializer::putCommandOtherwise(byte c) {
  bool spilled = spill();
  return settled(commandWriter && commandWriter->PutCommand(c) && spilled);
}

bool CStreamSerializer::OnMarkBegin() {
  return putCommand(0);
}

bool CStreamSerializer::OnMarkEnd() {
  return putCommand(1);
}

bool CStreamSerializer::OnPrimitiveBegin() {
  bool spilled = spill();
  bool ok = !holding;
  holding = false;
  return settled(ok && spilled);
}

// Each byte is held back one step so that the last one can carry the end flag.
bool CStreamSerializer::OnPrimitiveNextByte(unsigned char b) {
  if (commandWriter && !holding) {
    addPending(&b, 1);
    return settled(true);
  }
  if (!holding) {
    heldByte = b;
    holding = true;
    return settled(true);
  }
  bool ok = commandWriter && commandWriter->PutNextByte(heldByte, false);
  heldByte = b;
  return settled(ok);
}

bool CStreamSerializer::OnPrimitiveBytes(const unsigned char* bytes, size_t count) {
  if (!commandWriter || holding) return ISerial::OnPrimitiveBytes(bytes, count);
  addPending(bytes, count);
  return settled(true);
}

// An empty primitive travels as the number 0, as a primitive of zero bytes does: the zero bytes
// still counted at its end would not change the number.
bool CStreamSerializer::OnPrimitiveEnd() {
  if (commandWriter && !holding) {
    const bool ok = commandWriter->PutDataNumber(pending);
    pending.clear();
    pendingZeros = 0;
    return settled(ok);
  }
  unsigned char last = holding ? heldByte : 0;
  holding = false;
  return settled(commandWriter && commandWriter->PutNextByte(last, true));
}

// Between primitives nothing is pending or held: the number goes down in one call, one of up to
// eight bytes (unless all FF) as one value plus 1 straight to the nibs layer.
bool CStreamSerializer::OnPrimitive(const unsigned char* bytes, size_t count) {
  if (count <= 8 && numberStart) {
    const uint64_t value = CNumberLayerWriteNibble::LoadBytes(bytes, count);
    if (count < 8 || value != ~uint64_t(0)) return numberWriter->PutGroups(value + 1);
  }
  return putPrimitiveOtherwise(bytes, count);
}

bool CStreamSerializer::putPrimitiveOtherwise(const unsigned char* bytes, size_t count) {
  if (!commandWriter || holding || hasPending()) return ISerial::OnPrimitive(bytes, count);
  return settled(commandWriter->PutDataNumber(bytes, count));
}

bool CStreamSerializer::finish() {
  bool spilled = spill();
  holding = false;
  return settled(commandWriter && commandWriter->Flush() && spilled);
}

bool CStreamSerializer::OnCancel() {
  return finish();
}
bool CStreamSerializer::OnEnd() {
  return finish();
}
bool CStreamSerializer::Flush() {
  bool spilled = spill();
  return settled(commandWriter && commandWriter->Flush() && spilled);
}
