/*
 * Tests representatives, which expose a field of an owner as a primitive of bytes. GetData reads
 * the field's stored form, SetData writes bytes back into the field, and Value or Description give
 * its text. Stored copies out a primitive's bytes, and Encode builds a representative over a value
 * in order to do so. Representatives hold a reference to their owner, and a string needs its
 * length set before its bytes are written.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "objmodel/tests/TestClasses.h"

using namespace objtest;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Stored(IPrimitive* p) {
  Bytes bytes;
  for (unsigned int i = 0; i < p->GetLength(); ++i) bytes.push_back(p->GetData(i));
  return bytes;
}

template <class Rep, class V>
Bytes Encode(V value) {
  // The representative is bound to the parameter value, so its bytes must be read before Encode
  // returns.
  SmartPtr<Rep> rep(new Rep(nullptr, "v", value));
  return Stored(rep.get());
}

// Unsigned values come out least significant byte first, as 0x1234 giving 34 12 shows. The signed
// and float rows pin a stored form that differs from the value's plain bytes; for example, 64
// stores 0x80 first.
TEST(RepresentativeTest, GoldenEncodings) {
  EXPECT_EQ(Encode<CINT32Representative>(-1), (Bytes{0xff, 0xff, 0xff, 0xff}));
  EXPECT_EQ(Encode<CINT32Representative>(64), (Bytes{0x80, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Encode<CINT32Representative>(-65), (Bytes{0x7f, 0xff, 0xff, 0xff}));
  EXPECT_EQ(Encode<CINT16Representative>(short{1}), (Bytes{0x02, 0x00}));
  EXPECT_EQ(Encode<CINT16Representative>(short{-1}), (Bytes{0xff, 0xff}));
  EXPECT_EQ(Encode<CINT16Representative>(short{-2}), (Bytes{0xfd, 0xff}));
  EXPECT_EQ(Encode<CFloatRepresentative>(1.0f), (Bytes{0x00, 0x00, 0x00, 0x7f}));
  EXPECT_EQ(Encode<CUINT16Representative>(static_cast<unsigned short>(0x1234)), (Bytes{0x34, 0x12}));
  EXPECT_EQ(Encode<CUINT64Representative>(uint64_t{1}), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Encode<CINT8Representative>(static_cast<signed char>(-128)), (Bytes{0x01}));
}

TEST(RepresentativeTest, Texts) {
  // Texts are fixed-width hex of the raw value, so a float shows its bit pattern and a short -2
  // shows fffe. A bool prints as a word.
  EXPECT_EQ(CFloatRepresentative::Value(1.0f), "0x3f800000");
  EXPECT_EQ(CUINT64Representative::Value(uint64_t{1}), "0x0000000000000001");
  EXPECT_EQ(CINT16Representative::Value(short{-2}), "0xfffe");
  EXPECT_EQ(CBoolRepresentative::Value(false), "false");
  EXPECT_EQ(CCharRepresentative::Value('A'), "0x41");
  unsigned short count = 5;
  SmartPtr<CUINT16Representative> rep(new CUINT16Representative(nullptr, "count", count));
  EXPECT_EQ(rep->Description(), "count = 0x0005");
  EXPECT_EQ(rep->XMLtag(), "count");
  char buffer[4] = {'a', 'b', 0, 0};
  SmartPtr<CCharArrayRepresentative> array(new CCharArrayRepresentative(nullptr, "name", buffer, 4));
  // A char array prints every byte, including the trailing zeros, rather than stopping at the
  // first zero.
  EXPECT_EQ(array->Description(), std::string("name = ab\0\0", 11));
  SmartPtr<CIndexedRepresentable> indexed(new CIndexedManufacturableRepresentative(nullptr, 255));
  // Indexed names put the index in eight hex digits inside brackets.
  EXPECT_EQ(indexed->Name(), "[0x000000ff]");
}

TEST(RepresentativeTest, BoolStoresAnyNonZeroAsTrue) {
  bool flag = false;
  SmartPtr<CBoolRepresentative> rep(new CBoolRepresentative(nullptr, "flag", flag));
  // Any non-zero byte stores true, and reading the byte back gives 1.
  rep->SetData(0, 7);
  EXPECT_TRUE(flag);
  EXPECT_EQ(rep->GetData(0), 1);
}

TEST(RepresentativeTest, StringTakesItsLengthFirst) {
  std::string text = "old";
  SmartPtr<CStringRepresentative> rep(new CStringRepresentative(nullptr, "text", text));
  EXPECT_FALSE(rep->IsFixedLength());
  // The length comes first: it sizes the string before SetData writes each byte.
  rep->SetLength(5);
  for (unsigned int i = 0; i < 5; ++i) rep->SetData(i, static_cast<unsigned char>('v' + i));
  EXPECT_EQ(text, "vwxyz");
}

TEST(RepresentativeTest, SignedFieldsRoundTripThroughTheirBytes) {
  std::mt19937_64 random(5);
  // Five hundred values from a fixed seed must survive a byte-by-byte copy between two
  // representatives. This shows the 64-bit and 16-bit signed encodings are reversible.
  for (int round = 0; round < 500; ++round) {
    int64_t wide = static_cast<int64_t>(random());
    int64_t back64 = 0;
    SmartPtr<CINT64Representative> from(new CINT64Representative(nullptr, "a", wide));
    SmartPtr<CINT64Representative> to(new CINT64Representative(nullptr, "b", back64));
    for (unsigned int i = 0; i < 8; ++i) to->SetData(i, from->GetData(i));
    EXPECT_EQ(back64, wide);
    short narrow = static_cast<short>(random()), back16 = 0;
    SmartPtr<CINT16Representative> from16(new CINT16Representative(nullptr, "a", narrow));
    SmartPtr<CINT16Representative> to16(new CINT16Representative(nullptr, "b", back16));
    for (unsigned int i = 0; i < 2; ++i) to16->SetData(i, from16->GetData(i));
    EXPECT_EQ(back16, narrow);
  }
}

TEST(RepresentativeTest, PrimitiveTextStopsAfterThirtyBytes) {
  SmartPtr<CBlobPrimitive> three(
      new CBlobPrimitive(reinterpret_cast<const unsigned char*>("\x01\xab\x00"), 3));
  // Each byte prints as two lower-case hex digits followed by a space.
  EXPECT_EQ(CPrimitiveRepresentable::Value(three.get()), "01 ab 00 ");
  SmartPtr<CBlobPrimitive> long31(new CBlobPrimitive);
  long31->SetLength(31);
  std::string expected;
  for (int i = 0; i < 30; ++i) expected += "00 ";
  // After thirty bytes the text stops and ends in an ellipsis. A null primitive gives empty text.
  EXPECT_EQ(CPrimitiveRepresentable::Value(long31.get()), expected + "...");
  EXPECT_EQ(CPrimitiveRepresentable::Value(nullptr), "");
}

class Flags : public CFlagBit8Representative {
 public:
  Flags(unsigned char& field, bool named) : CFlagBit8Representative(nullptr, "flags", field), named(named) {}
  // Only masks 1 and 8 get names. Value joins the names of set bits with a comma and skips bits
  // with empty names, so when no bit is named the text is empty.
  std::string FlagName(unsigned char mask) override {
    if (!named) return "";
    return mask == 1 ? "A" : mask == 8 ? "D" : "";
  }
  std::string Text() { return Value(); }
  bool named;
};

TEST(RepresentativeTest, FlagNames) {
  unsigned char field = 0x09 | 0x40;  // bits 0, 3 and an unnamed bit 6
  SmartPtr<Flags> named(new Flags(field, true));
  EXPECT_EQ(named->Text(), "A, D");
  SmartPtr<Flags> unnamed(new Flags(field, false));
  EXPECT_EQ(unnamed->Text(), "");
}

TEST(RepresentativeTest, RepresentativeKeepsItsOwnerAlive) {
  int destroyed = 0;
  auto* owner = new Counted(&destroyed);
  SmartPtr<Counted> held(owner);
  int field = 0;
  SmartPtr<CINT32Representative> rep(new CINT32Representative(owner, "field", field));
  // The representative holds a reference to its owner, so releasing the outside pointer does not
  // destroy the owner until rep goes too.
  held = nullptr;
  EXPECT_EQ(destroyed, 0);
  rep = nullptr;
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
