/*
 * Checks that a table's field array keeps each slot as it was (blank and not made yet, null, or
 * one particular field) through replacement, removal, growth and shrinking, and that a load cut
 * short still leaves a full-size array. The fixture loads an archived twelve-record date book.
 * Each test edits the array and a parallel vector of Expected slots in step, comparing the two
 * after every change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/tabula22/ClassicTables.h"
#include "testing/ArchivedBytes.h"

namespace {

using skarn::testing::archived;
using skarn::testing::unarchive;

// What a slot should hold: blank (not made yet), or this field (null for none).
struct Expected {
  bool blank;
  CBaseField* field;
};

// Blank slots are recorded by flag only and read with GetAt, since ElementAt on a blank slot makes
// its field.
std::vector<Expected> snapshot(const CBaseFieldArray& fields) {
  std::vector<Expected> slots;
  for (int i = 0; i < fields.GetSize(); ++i)
    slots.push_back(fields.IsBlank(i) ? Expected{true, nullptr} : Expected{false, fields.GetAt(i)});
  return slots;
}

void expectSlots(const CBaseFieldArray& fields, const std::vector<Expected>& expected) {
  ASSERT_EQ(fields.GetSize(), int(expected.size()));
  for (int i = 0; i < fields.GetSize(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fields.IsBlank(i), expected[size_t(i)].blank);
    if (!expected[size_t(i)].blank) {
      EXPECT_EQ(fields.GetAt(i), expected[size_t(i)].field);
    }
  }
}

// A loaded date book: every record has blank slots, records with and without a note.
class FieldArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CDateBkTable source;
    // Only records 0, 3, 6 and 9 get a note, so records 1 and 2 keep a blank note slot after
    // loading.
    for (int i = 0; i < 12; ++i) {
      CDateBkRecord record(source);
      ASSERT_EQ(source.AppendBlankRecord(record), 0);
      record.SetDescription(("Meeting " + std::to_string(i)).c_str());
      if (i % 3 == 0) record.SetNote("Bring the figures");
    }
    bytes = archived(source);
    unarchive(table, bytes);
  }

  std::string bytes;
  CDateBkTable table;
};

TEST_F(FieldArrayTest, EditsOfAnyShapeKeepEverySlotInPlace) {
  CBaseFieldArray& fields = table.GetFieldArray();
  const int count = table.GetFieldCount();
  std::vector<Expected> model = snapshot(fields);
  ASSERT_TRUE(model[size_t(count + eDateBkNote)].blank);

  // A slot asked for by reference, then replaced through it; its neighbours stay as they were.
  auto* text = new CStringField;
  text->SetValue("Replaced");
  delete fields.ElementAt(count + eDateBkDescription);
  fields.ElementAt(count + eDateBkDescription) = text;
  model[size_t(count + eDateBkDescription)] = {false, text};
  CBaseField* made = fields.ElementAt(2 * count + eDateBkNote);  // made from blank
  ASSERT_NE(made, nullptr);
  model[size_t(2 * count + eDateBkNote)] = {false, made};
  expectSlots(fields, model);

  // Removing whole records, slots across records, growing with nulls and adding single slots.
  const struct {
    int index, removed;
  } removals[] = {{3 * count, count}, {count + 2, 5}, {0, 1}, {4 * count - 3, count + 7}};
  for (const auto& r : removals) {
    SCOPED_TRACE(r.index);
    fields.RemoveAt(r.index, r.removed);
    model.erase(model.begin() + r.index, model.begin() + r.index + r.removed);
    expectSlots(fields, model);
  }
  const int grown = fields.GetSize() + count + 3;
  fields.SetSize(grown);
  // Growing adds null slots, not blank ones.
  model.resize(size_t(grown), Expected{false, nullptr});
  auto* added = new CIntegerField;
  fields.Add(added);
  model.push_back({false, added});
  expectSlots(fields, model);
  // Shrinking to 5 * count drops the added slots; index 5 * count is then past the end, and
  // ElementAt must throw a CException pointer, which is released with Delete().
  fields.SetSize(5 * count);
  model.resize(size_t(5 * count));
  expectSlots(fields, model);
  bool refused = false;
  try {
    fields.ElementAt(5 * count);
  } catch (CException* e) {
    e->Delete();
    refused = true;
  }
  EXPECT_TRUE(refused);
}

TEST_F(FieldArrayTest, ALoadCutShortKeepsTheWholeRecordsReadAndNullsTheRest) {
  for (size_t cut : {bytes.size() - 1, bytes.size() / 2}) {
    SCOPED_TRACE(cut);
    CDateBkTable back;
    bool refused = false;
    try {
      unarchive(back, bytes.substr(0, cut));
    } catch (CException* e) {
      e->Delete();
      refused = true;
    }
    EXPECT_TRUE(refused);
    const CBaseFieldArray& fields = back.GetFieldArray();
    ASSERT_EQ(fields.GetSize(), table.GetFieldArray().GetSize());
    const int count = back.GetFieldCount();
    // The final record was never read, so its slots are null, not blank, while the array keeps its
    // full size.
    const int last = fields.GetSize() - count;
    EXPECT_EQ(fields.GetAt(last + eDateBkDescription), nullptr);
    EXPECT_FALSE(fields.IsBlank(last + eDateBkNote));
    ASSERT_NE(fields.GetAt(eDateBkDescription), nullptr);  // the first record was read whole
    EXPECT_EQ(static_cast<CStringField*>(fields.GetAt(eDateBkDescription))->GetValue(), "Meeting 0");
  }
}

}  // namespace
