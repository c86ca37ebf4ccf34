#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "outside/tabula22/ClassicTables.h"
#include "outside/tabula22/FieldArena.h"
#include "platform/base/CMemFile.h"
#include "testing/ArchivedBytes.h"

namespace {

using skarn::testing::archived;

// The bytes of a memo table of `records` memos, each with the text memo(i) (none when empty).
std::string memoTableBytes(int records, const std::function<std::string(int)>& memo) {
  CMemoTable table;
  for (int i = 0; i < records; ++i) {
    CMemoRecord record(table);
    EXPECT_EQ(table.AppendBlankRecord(record), 0);
    if (const std::string text = memo(i); !text.empty()) record.SetMemo(text.c_str());
  }
  return archived(table);
}
using skarn::testing::unarchive;

using skarn::tabula22::FieldArena;

// Address-sanitizer builds give each field its own heap block, so no arena counts anything.
bool arenasInUse() {
  FieldArena arena;
  FieldArena::Scope scope(arena);
  auto probe = std::make_unique<CIntegerField>();
  return arena.LiveCount() == 1;
}

TEST(FieldArena, FieldsMadeInAScopeComeFromTheArenaAndGoBackToIt) {
  if (!arenasInUse()) GTEST_SKIP() << "fields are heap blocks in this build";
  FieldArena arena;
  std::unique_ptr<CBaseField> inside, nested, outside;
  {
    FieldArena::Scope scope(arena);
    inside = std::make_unique<CStringField>();
    {
      FieldArena other;
      FieldArena::Scope inner(other);
      nested = std::make_unique<CIntegerField>();
      EXPECT_EQ(other.LiveCount(), 1u);
      nested.reset();
      EXPECT_EQ(other.LiveCount(), 0u);
    }
    nested = std::make_unique<CBoolField>();  // the outer scope again
  }
  outside = std::make_unique<CDateField>();
  EXPECT_EQ(arena.LiveCount(), 2u);
  inside.reset();
  outside.reset();  // not the arena's: its count stays
  EXPECT_EQ(arena.LiveCount(), 1u);
  nested.reset();
  EXPECT_EQ(arena.LiveCount(), 0u);
  // Freed storage is handed out again.
  FieldArena::Scope scope(arena);
  auto again = std::make_unique<CStringField>();
  EXPECT_EQ(arena.LiveCount(), 1u);
}

// A table's fields live in its arena, yet any of them can be taken out of the table and outlive
// it, be deleted on another thread, or be replaced; the table's records and bytes stay right.
TEST(FieldArena, FieldsOfALoadedTableMayOutliveItAndBeFreedAnywhere) {
  const std::string bytes = memoTableBytes(200, [](int i) {
    return i % 3 ? "Memo " + std::to_string(i) + " with a text past the short form" : std::string();
  });
  std::unique_ptr<CBaseField> kept, keptBlank;
  std::unique_ptr<CBaseField> elsewhere;
  {
    CMemoTable back;
    unarchive(back, bytes);
    CBaseFieldArray& fields = back.GetFieldArray();
    const int count = back.GetFieldCount();
    const int text = count - 1;  // the memo text is the last position
    ASSERT_FALSE(fields.IsBlank(count + text));
    ASSERT_TRUE(fields.IsBlank(text));
    // Take out a field that was read and one made from a blank slot, leaving empty fields.
    kept.reset(fields.ElementAt(count + text));
    fields.ElementAt(count + text) = new CStringField;
    keptBlank.reset(fields.ElementAt(text));
    fields.ElementAt(text) = new CStringField;
    elsewhere.reset(fields.ElementAt(2 * count + text));
    fields.ElementAt(2 * count + text) = nullptr;
    // Deleting and replacing fields in place, and removing rows, keep the table sound.
    fields.RemoveAt(3 * count, count);
    delete fields.ElementAt(4 * count + text);
    auto* replaced = new CStringField;
    replaced->SetValue("Replaced");
    fields.ElementAt(4 * count + text) = replaced;
    CMemoTable copy;
    unarchive(copy, archived(back));
    EXPECT_EQ(copy.GetRecordCount(), 199);
    CMemoRecord record(copy);
    ASSERT_EQ(copy.AlignFieldPointers(4 * count, record), 0);
    CString memo;
    record.GetMemo(memo);
    EXPECT_EQ(memo, "Replaced");
  }  // the table and its arena go; the fields taken out stay
  auto* textField = dynamic_cast<CStringField*>(kept.get());
  ASSERT_NE(textField, nullptr);
  EXPECT_EQ(textField->GetValue(), "Memo 1 with a text past the short form");
  textField->SetValue("Still writable after its table went away");
  ASSERT_NE(dynamic_cast<CStringField*>(keptBlank.get()), nullptr);
  EXPECT_TRUE(keptBlank->IsEmpty());
  std::thread([&] { elsewhere.reset(); }).join();
  kept.reset();
  keptBlank.reset();

  // The storage is recycled: loading again gives the same table.
  CMemoTable third;
  unarchive(third, bytes);
  EXPECT_EQ(archived(third), bytes);
}

// A text field of a table's own class, counting how many of its kind were destroyed.
class CountedText : public CStringField {
 public:
  ~CountedText() override { ++s_destroyed; }
  static inline int s_destroyed = 0;
};

class CountingMemoTable : public CMemoTable {
 public:
  int ConstructProperField(WORD type, CBaseField** field) override {
    if (type != TD_STRING || !field) return CMemoTable::ConstructProperField(type, field);
    *field = new CountedText;
    return 0;
  }
};

// A table lets go of the fields in its arena together, yet runs each one's destructor, and
// deletes a field from elsewhere put into one of its slots.
TEST(FieldArena, ATableLettingGoOfItsFieldsRunsEveryDestructor) {
  const std::string bytes = memoTableBytes(300, [](int i) {
    return i % 3 ? "Memo " + std::to_string(i) + (i % 2 ? " with a text past the short form" : "")
                 : std::string();
  });
  for (const bool foreign : {false, true}) {
    int texts = 0;
    {
      CountingMemoTable back;
      unarchive(back, bytes);
      CBaseFieldArray& fields = back.GetFieldArray();
      const int count = back.GetFieldCount();
      for (int r = 0; r < back.GetRecordCount(); ++r) texts += fields.IsBlank(r * count + count - 1) ? 0 : 1;
      ASSERT_EQ(texts, 200);
      if (foreign) {
        CBaseField*& slot = fields.ElementAt(4 * count + count - 1);
        ASSERT_FALSE(fields.IsBlank(4 * count + count - 1));
        delete slot;
        slot = new CountedText;  // made outside the table's arena
      }
      CountedText::s_destroyed = 0;
    }
    EXPECT_EQ(CountedText::s_destroyed, texts) << foreign;
  }
}

}  // namespace
