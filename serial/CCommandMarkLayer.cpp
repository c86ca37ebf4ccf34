/*
 * Shifts each data number up by 1 so that the one-byte number 0 is free to mark a command, and
 * undoes the shift on reading. On the write side the carry of the +1 ripples through the bytes of
 * a number, and whole numbers go to the nibs layer in one call when both layers stand at a number
 * start. On the read side IsCommand takes the first byte of a number and keeps it peeked for
 * GetNextByteCL when it is data.
 */
#include "serial/CCommandMarkLayer.h"

#include <bit>
#include <cstring>

bool CCommandMarkLayerWrite::PutNextByte(byte b, bool last) {
  if (atStart) carry = 1;
  uint32_t sum = b + carry;
  carry = sum >> 8;
  bool ok = putBelow(static_cast<byte>(sum), last && carry == 0);
  // A carry out of the last byte needs one more byte: the one-byte number FF becomes 00, then 01.
  if (last && carry != 0 && ok) {
    ok = putBelow(static_cast<byte>(carry), true);
    carry >>= 8;
  }
  atStart = last;
  return ok;
}

bool CCommandMarkLayerWrite::PutDataNumber(std::vector<byte>& value) {
  return PutDataNumber(value.data(), value.size());
}

// A longer number (or eight bytes FF, which carry into a ninth) plus 1 in a scratch copy; any
// other layer below, or a number already begun, takes the bytes one by one.
bool CCommandMarkLayerWrite::putLongDataNumber(const byte* value, size_t count) {
  static const byte zero = 0;
  if (count == 0) {
    value = &zero;
    count = 1;
  }
  if (!atStart || !nibs || !nibs->AtNumberStart()) {
    bool ok = true;
    for (size_t i = 0; ok && i < count; ++i) ok = PutNextByte(value[i], i + 1 == count);
    return ok;
  }
  carry = 0;
  scratch.assign(value, value + count);
  size_t i = 0;
  while (i < scratch.size() && ++scratch[i] == 0) ++i;
  if (i == scratch.size()) scratch.push_back(1);
  return nibs->PutNumber(scratch.data(), scratch.size());
}

bool CCommandMarkLayerWrite::PutNextCommandByte(byte c, bool last) {
  bool ok = true;
  if (atStart && last && nibs && nibs->AtNumberStart()) {
    ok = nibs->PutCommand(c);
  } else if (atStart) {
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
