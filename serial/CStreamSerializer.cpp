#include "serial/CStreamSerializer.h"

CStreamSerializer::CStreamSerializer() = default;
CStreamSerializer::~CStreamSerializer() = default;

void CStreamSerializer::SetWriter(CByteLayerWrite* writer) {
  numberWriter = std::make_unique<CNumberLayerWriteNibs>(writer);
  commandWriter = std::make_unique<CCommandMarkLayerWrite>(numberWriter.get());
}

bool CStreamSerializer::OnMarkBegin() {
  return commandWriter && commandWriter->PutNextCommandByte(0, true);
}

bool CStreamSerializer::OnMarkEnd() {
  return commandWriter && commandWriter->PutNextCommandByte(1, true);
}

bool CStreamSerializer::OnPrimitiveBegin() {
  bool ok = !holding;
  holding = false;
  return ok;
}

// Each byte is held back one step so that the last one can carry the end flag.
bool CStreamSerializer::OnPrimitiveNextByte(unsigned char b) {
  if (!holding) {
    heldByte = b;
    holding = true;
    return true;
  }
  bool ok = commandWriter && commandWriter->PutNextByte(heldByte, false);
  heldByte = b;
  return ok;
}

// An empty primitive travels as the number 0.
bool CStreamSerializer::OnPrimitiveEnd() {
  unsigned char last = holding ? heldByte : 0;
  holding = false;
  return commandWriter && commandWriter->PutNextByte(last, true);
}

bool CStreamSerializer::finish() {
  holding = false;
  return commandWriter && commandWriter->Flush();
}

bool CStreamSerializer::OnCancel() {
  return finish();
}
bool CStreamSerializer::OnEnd() {
  return finish();
}
bool CStreamSerializer::Flush() {
  return commandWriter && commandWriter->Flush();
}
