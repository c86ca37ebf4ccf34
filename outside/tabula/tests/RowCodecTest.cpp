/*
 * Checks RowCodec against a twelve-field schema with one field of each type, a second string at
 * 11, and field 10 left out. Values are set in a scrambled order, read back, grown and removed on
 * one Row. Calls that name an absent field, use the wrong type or pass a bad repeat rule must
 * answer with an error code. Fields 0 to 2 are header fields: field 0 is read back through r.id,
 * and validate refuses header fields inside r.data.
 */
#include <gtest/gtest.h>

#include "outside/tabula/Result.h"
#include "outside/tabula/Row.h"

using namespace skarn::tabula;

namespace {

// Built once on the first call and then shared by every test through a const reference.
const Schema& testSchema() {
  static const Schema s = Schema::build(kindWord("test"), 12,
                                        {{3, 3, FieldType::Boolean},
                                         {4, 4, FieldType::Categories},
                                         {5, 5, FieldType::String},
                                         {6, 6, FieldType::Time},
                                         {7, 7, FieldType::Integer},
                                         {8, 8, FieldType::Repeat},
                                         {9, 9, FieldType::Blob},
                                         {11, 11, FieldType::String}});
  return s;
}

}  // namespace

TEST(RowCodec, EveryTypeRoundTripsAndLeavesTheOtherFieldsAlone) {
  const Schema& s = testSchema();
  Row r;
  // Every 2 weeks on Monday, Wednesday and Friday (bit 0 is Sunday), with weeks starting Monday,
  // an end time and two exceptions, so every part of a rule must survive the round trip.
  RepeatRule rule = RepeatRule::make(RepeatKind::Weekly, 2, 1900000000, 0x2A, 0, 1);
  rule.exceptions = {1800000000, 1800604800};
  // Built with an explicit length so the leading NUL and the 0xFF byte stay in the blob instead of
  // ending the string.
  std::string blob("\0\x01\xFFz", 4);
  // Set in a scrambled order: the codec must keep fields ascending.
  ASSERT_EQ(RowCodec::setBytes(s, r, 11, "Lunch with Ann"), kOk);
  // Below the 32-bit range, so a Time must keep a full signed 64-bit value.
  ASSERT_EQ(RowCodec::setNumber(s, r, 6, -5000000000LL), kOk);
  ASSERT_EQ(RowCodec::setRepeat(s, r, 8, rule), kOk);
  ASSERT_EQ(RowCodec::setNumber(s, r, 3, 1), kOk);
  ASSERT_EQ(RowCodec::setBytes(s, r, 9, blob), kOk);
  ASSERT_EQ(RowCodec::setNumber(s, r, 7, -123456), kOk);
  // Read back below in the order given, not sorted.
  ASSERT_EQ(RowCodec::setCategories(s, r, 4, {3, 1, 200}), kOk);
  ASSERT_EQ(RowCodec::setBytes(s, r, 5, "multi\r\nline \xC3\xA9"), kOk);
  // Fields 0 to 2 are header fields; the value for field 0 shows up in r.id below.
  ASSERT_EQ(RowCodec::setNumber(s, r, 0, 77), kOk);
  ASSERT_EQ(RowCodec::setNumber(s, r, 1, kStatusModified), kOk);
  ASSERT_EQ(RowCodec::setNumber(s, r, 2, 12), kOk);
  // validate looks only at the field string in r.data, where no header field may appear.
  EXPECT_TRUE(RowCodec::validate(s, r.data));

  EXPECT_EQ(RowCodec::getNumber(s, r, 0), 77);
  EXPECT_EQ(r.id, 77u);
  EXPECT_EQ(RowCodec::getNumber(s, r, 1), kStatusModified);
  EXPECT_EQ(RowCodec::getNumber(s, r, 2), 12);
  EXPECT_EQ(RowCodec::getNumber(s, r, 3), 1);
  EXPECT_EQ(RowCodec::getCategories(s, r, 4), (CategoryIds{3, 1, 200}));
  EXPECT_EQ(RowCodec::getBytes(s, r, 5), "multi\r\nline \xC3\xA9");
  EXPECT_EQ(RowCodec::getNumber(s, r, 6), -5000000000LL);
  EXPECT_EQ(RowCodec::getNumber(s, r, 7), -123456);
  EXPECT_EQ(RowCodec::getRepeat(s, r, 8), rule);
  EXPECT_EQ(RowCodec::getBytes(s, r, 9), blob);
  EXPECT_EQ(RowCodec::getBytes(s, r, 11), "Lunch with Ann");

  // Growing and shrinking one field moves the others intact.
  ASSERT_EQ(RowCodec::setBytes(s, r, 5, std::string(300, 'x')), kOk);
  // False is stored as 0 and stays a value, unlike the empty string that removes a string field.
  ASSERT_EQ(RowCodec::setNumber(s, r, 3, 0), kOk);
  // Every field after 5 now sits behind a 300-byte string, so these reads show the move kept them
  // whole.
  EXPECT_EQ(RowCodec::getBytes(s, r, 5)->size(), 300u);
  EXPECT_EQ(RowCodec::getNumber(s, r, 3), 0);
  EXPECT_EQ(RowCodec::getNumber(s, r, 6), -5000000000LL);
  EXPECT_EQ(RowCodec::getBytes(s, r, 11), "Lunch with Ann");
  EXPECT_TRUE(RowCodec::validate(s, r.data));
}

TEST(RowCodec, EmptyValuesRemoveTheFieldAndWrongAccessIsRefused) {
  const Schema& s = testSchema();
  Row r;
  // On a fresh row each getter gives an empty optional, not a zero or an empty value.
  EXPECT_FALSE(RowCodec::getNumber(s, r, 7).has_value());
  EXPECT_FALSE(RowCodec::getBytes(s, r, 5).has_value());
  EXPECT_FALSE(RowCodec::getRepeat(s, r, 8).has_value());

  RowCodec::setBytes(s, r, 5, "x");
  // An empty string removes a String field instead of storing it.
  RowCodec::setBytes(s, r, 5, "");
  EXPECT_FALSE(RowCodec::has(s, r, 5));
  RowCodec::setBytes(s, r, 9, "");  // an empty blob is a value of its own
  EXPECT_EQ(RowCodec::getBytes(s, r, 9), "");
  RowCodec::setNumber(s, r, 7, 4);
  RowCodec::reset(s, r, 7);
  EXPECT_FALSE(RowCodec::has(s, r, 7));
  RowCodec::setRepeat(s, r, 8, RepeatRule::make(RepeatKind::Daily));
  // A default RepeatRule counts as no rule and removes the field.
  RowCodec::setRepeat(s, r, 8, RepeatRule{});
  EXPECT_FALSE(RowCodec::has(s, r, 8));

  // Field 10 is below the count of 12 but has no entry in the schema, so it is refused just like
  // 99.
  EXPECT_EQ(RowCodec::setNumber(s, r, 10, 1), kBadField);
  EXPECT_EQ(RowCodec::setNumber(s, r, 99, 1), kBadField);
  EXPECT_EQ(RowCodec::setNumber(s, r, 5, 1), kWrongType);
  EXPECT_EQ(RowCodec::setBytes(s, r, 6, "x"), kWrongType);
  // A weekly rule with no day mask, and a rule with an interval of 0, are refused as bad
  // arguments.
  EXPECT_EQ(RowCodec::setRepeat(s, r, 8, RepeatRule::make(RepeatKind::Weekly)), kBadArgument);
  EXPECT_EQ(RowCodec::setRepeat(s, r, 8, RepeatRule::make(RepeatKind::Daily, 0)), kBadArgument);
}

TEST(RowCodec, ValidateRefusesMalformedFieldStrings) {
  const Schema& s = testSchema();
  Row r;
  RowCodec::setBytes(s, r, 5, "hello");
  RowCodec::setNumber(s, r, 7, 3);
  // The base that each spoilt string below is cut from or added to.
  std::string good(r.data);
  ASSERT_TRUE(RowCodec::validate(s, good));
  const std::string bad[] = {
      good.substr(0, good.size() - 1),             // cut payload
      good + std::string("\x05\x01x", 3),          // field repeated / out of order
      std::string("\x0A\x00\x00\x00\x00", 5),      // unused field number
      std::string("\x01\x00\x00\x00\x00", 5),      // header field in the data
      std::string("\x05\xFF\xFF\xFF\xFF\x0F", 6),  // length beyond the end
      std::string("\x03\x02", 2),                  // boolean other than 0/1
  };
  // PrintToString shows the failing bytes, which may not be printable.
  for (const auto& b : bad) EXPECT_FALSE(RowCodec::validate(s, b)) << testing::PrintToString(b);
}
