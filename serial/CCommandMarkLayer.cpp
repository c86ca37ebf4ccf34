#include "serial/CCommandMarkLayer.h"

bool CCommandMarkLayerWrite::PutNextByte(byte b, bool last) {
  if (atStart) carry = 1;
  uint32_t sum = b + carry;
  carry = sum >> 8;
  bool ok = putBelow(static_cast<byte>(sum), last && carry == 0);
  if (last && carry != 0 && ok) {
    ok = putBelow(static_cast<byte>(carry), true);
    carry >>= 8;
  }
  atStart = last;
  return ok;
}

bool CCommandMarkLayerWrite::PutNextCommandByte(byte c, bool last) {
  bool ok = true;
  if (atStart) {
    ok = putBelow(0, true);
    if (ok) ok = putBelow(c, last);
  }
  atStart = last;
  carry = 0;
  return ok;
}

bool CCommandMarkLayerRead::IsCommand() {
  if (inCommand) return true;
  if (inData) return false;
  if (!hasMoreBelow()) return false;
  bool last = false;
  byte b = getBelow(last);
  if (b == 0 && last) {
    inCommand = true;
    borrow = false;
    return true;
  }
  peeked = true;
  peekedByte = b;
  peekedLast = last;
  inData = true;
  borrow = true;
  return false;
}
