#include "serial/CStreamUnserializer.h"

#include "serial/CCommandMarkLayer.h"
#include "serial/CNumberLayerNibs.h"

bool CStreamUnserializer::Unserialize(CByteLayerRead* reader) {
  CNumberLayerReadNibs numbers(reader);
  CCommandMarkLayerRead commands(&numbers);
  return replay(&commands);
}

bool CStreamUnserializer::replay(CCommandMarkLayerRead* reader) {
  auto cancel = [this] {
    target->OnCancel();
    return false;
  };
  if (!target->OnBegin()) return cancel();
  for (;;) {
    if (!reader->HasMoreBytesCL()) return target->OnEnd();
    bool last = false;
    if (reader->IsCommand()) {
      if (!reader->HasMoreBytesCL()) continue;
      unsigned char command = reader->GetNextByteCL(last);
      if (last) {
        bool ok = true;
        if (command == 0) ok = target->OnMarkBegin();
        if (command == 1) ok = target->OnMarkEnd();
        if (!ok) return cancel();
      } else {
        // A command of several bytes means nothing here: dropped without an event.
        while (!last && reader->HasMoreBytesCL()) reader->GetNextByteCL(last);
      }
      continue;
    }
    if (!target->OnPrimitiveBegin()) return cancel();
    while (!last && reader->HasMoreBytesCL()) {
      if (!target->OnPrimitiveNextByte(reader->GetNextByteCL(last))) return cancel();
    }
    if (last && !target->OnPrimitiveEnd()) return cancel();
  }
}
