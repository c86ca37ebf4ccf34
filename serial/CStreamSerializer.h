// Events to bytes: a mark is a command number (0 opens, 1 closes), a primitive is one data
// number, through the command-mark and nibs layers onto a byte layer.
#pragma once

#include <optional>
#include <vector>

#include "serial/CCommandMarkLayer.h"
#include "serial/CNumberLayerNibs.h"
#include "serial/ISerial.h"

class CStreamSerializer : public ISerial {
 public:
  CStreamSerializer();
  ~CStreamSerializer() override;
  // The command layer points into this object's number layer.
  CStreamSerializer(const CStreamSerializer&) = delete;
  CStreamSerializer& operator=(const CStreamSerializer&) = delete;

  bool OnBegin() override { return true; }
  bool OnMarkBegin() override;
  bool OnPrimitiveBegin() override;
  bool OnPrimitiveNextByte(unsigned char b) override;
  bool OnPrimitiveBytes(const unsigned char* bytes, size_t count) override;
  bool OnPrimitiveEnd() override;
  bool OnPrimitive(const unsigned char* bytes, size_t count) override;
  bool OnMarkEnd() override;
  // Both drop a byte held from an unfinished primitive and flush every layer.
  bool OnCancel() override;
  bool OnEnd() override;
  bool Flush() override;

 protected:
  // Once per serialiser; the byte layer stays the caller's.
  virtual void SetWriter(CByteLayerWrite* writer);

 private:
  bool finish();
  bool hasPending() const { return !pending.empty() || pendingZeros != 0; }
  bool spill() { return !hasPending() || spillPending(); }
  bool spillPending();
  // Appends a run of the open primitive's bytes to `pending`, zero bytes at its end to
  // `pendingZeros`.
  void addPending(const unsigned char* bytes, size_t count);

  // Nothing pending or held and both layers between numbers: a whole number or command can go
  // to the nibs layer at once.
  bool atNumberStart() const {
    return numberWriter && !holding && !hasPending() && commandWriter->AtStart() &&
           numberWriter->AtNumberStart();
  }
  // Every event but a whole number or command at a number start (which keeps it) updates
  // numberStart on its way out.
  void settle() { numberStart = atNumberStart(); }
  bool settled(bool result) {
    settle();
    return result;
  }
  // Between numbers a command is its two nibbles at once.
  bool putCommand(byte c) { return numberStart ? numberWriter->PutNibblePair(0, c) : putCommandOtherwise(c); }
  // The events' ways for every other state, out of line.
  [[gnu::noinline]] bool putCommandOtherwise(byte c);
  [[gnu::noinline]] bool putPrimitiveOtherwise(const unsigned char* bytes, size_t count);

  // Held in place (made by SetWriter), so that the events reach them without a pointer each.
  std::optional<CNumberLayerWriteNibs> numberWriter;
  std::optional<CCommandMarkLayerWrite> commandWriter;
  // The open primitive's bytes, written as one number when it ends. Any other event in between
  // first spills them into the layers byte by byte (all but the last, which is held).
  std::vector<unsigned char> pending;
  // Zero bytes that follow `pending`. High zero bytes do not change a number, so they are only
  // counted until a non-zero byte follows; a long zero tail is never gathered.
  size_t pendingZeros = 0;
  unsigned char heldByte = 0;
  bool holding = false;
  bool numberStart = false;  // atNumberStart(), as of the last event
};
