/*
 * Tests the Address Book condition: the names, schema and agents it supplies, how custom-field
 * labels pass between a handheld database and a desktop address table, and a contact's trip
 * through an update file. The fixture builds one condition from a CContactCondBase entry. It wires
 * the condition to an empty CAddrTable, held by a desktop table with a .dat path, and to an empty
 * handheld database. The label tests set labels on either side, call SyncCustomFields with chosen
 * mode and option bits, and read both sides back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "agents/contactdesk/CContactDeskAgentSimple.h"
#include "objsync/ObjSync.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/TabulaTypes.h"
#include "plugins/contactagents/CPimCondAddr.h"
#include "testing/TestHome.h"

namespace {

class PimCondAddrTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order before this body runs, so entry, table and
  // handheld already exist when the condition is made and wired.
  PimCondAddrTest() {
    condition = entry->GetPimCond();
    condition->SetDesktopTable(
        SmartPtr<CDesktopTable>(new CDesktopTable(table, "C:\\Data\\address.dat")).get());
    condition->SetHandheldDatabase(handheld.get());
  }
  // Field n is handheld column 6900 + 100 * n. Property 82 is the custom label and property 80 the
  // default label.
  CString Handheld(int field, int property) {
    CString label;
    handheld->GetCustomFieldLabel("AddressBookDBSchema", 6900 + 100 * field, property, label);
    return label;
  }
  void SetHandheld(int field, int property, const char* label) {
    handheld->SetCustomFieldLabel("AddressBookDBSchema", 6900 + 100 * field, property, label);
  }

  SmartPtr<CContactCondBase> entry{new CContactCondBase("Address Book")};
  SmartPtr<CPimCond> condition;
  CAddrTable* table = new CAddrTable;  // owned by the desktop table
  SmartPtr<CHandheldDataBase> handheld{new CHandheldDataBase};
};

// For the desktop path C:\Data\address.dat, the data agent reports C:\Data\address.aba as its
// archive file. The table from CreateTable belongs to the caller, hence the unique_ptr.
TEST_F(PimCondAddrTest, NamesSchemaAndAgents) {
  EXPECT_EQ(condition->ApplicationName(), "Address Book");
  EXPECT_EQ(condition->GetApplicationInsert(), "addr_");
  SmartPtr<CSchemaDefinition> schema = condition->GetSchemaDefinition();
  ASSERT_TRUE(schema.Exists());
  EXPECT_EQ(schema->GetName(), "AddressBookDBSchema");
  EXPECT_EQ(schema->FindItem(51838)->GetColumnType(), kColumnTextVector);
  EXPECT_EQ(condition->GetIDatumCreator().get(),
            static_cast<IDatumCreatorBase*>(condition->GetConduitEngine()->CreateDatumCreator().get()));

  SmartPtr<CDesktopAgentSimple> agent = condition->GetDesktopDataAgent(nullptr, nullptr);
  ASSERT_NE(dynamic_cast<CContactDeskAgentSimple*>(agent.get()), nullptr);
  EXPECT_EQ(condition->GetArchiver(), agent.get());
  EXPECT_EQ(agent->GetTable(), table);
  EXPECT_EQ(std::string(agent->GetArchiveFileName()), "C:\\Data\\address.aba");
  EXPECT_NE(dynamic_cast<CAddrMembershipAgent*>(condition->GetDesktopMembershipAgent().get()), nullptr);
  EXPECT_NE(dynamic_cast<CContactDeskCategoryAgent*>(condition->GetDesktopCategoryAgent().get()), nullptr);
  SmartPtr<CHandheldDataAgent> hand =
      condition->CreateHandheldDataAgent(condition->GetConduitEngine().get(), schema.get(), handheld.get(),
                                         agent.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(hand->GetFlag());

  CDbTable* made = nullptr;
  ASSERT_EQ(condition->CreateTable(made), 0);
  std::unique_ptr<CDbTable> owned(made);
  EXPECT_NE(dynamic_cast<CAddrTable*>(made), nullptr);
}

// A condition made straight from the entry has neither a desktop table nor a handheld database.
// All three agent getters return null, and the label exchange has nothing to read or write.
TEST_F(PimCondAddrTest, NoAgentsWithoutADesktopTable) {
  SmartPtr<CPimCond> bare = entry->GetPimCond();
  EXPECT_TRUE(bare->GetDesktopDataAgent(nullptr, nullptr).IsNull());
  EXPECT_TRUE(bare->GetDesktopMembershipAgent().IsNull());
  EXPECT_TRUE(bare->GetDesktopCategoryAgent().IsNull());
  bare->SyncCustomFields(0, 0);  // nothing to exchange, nothing fails
}

// A clean desktop label loses to the handheld label, is overwritten with it and stays clean. The
// condition also records its start and end notes through its CComentator side.
TEST_F(PimCondAddrTest, HandheldLabelWinsOverACleanDesktopLabel) {
  SetHandheld(0, 82, "Birthday");
  table->SetCustomLabel(1, "Anniversary");
  table->SetCustomDirtyFlag(1, FALSE);
  condition->SyncCustomFields(0, 0);
  EXPECT_EQ(std::string(table->GetCustomLabel(1)), "Birthday");
  EXPECT_FALSE(table->GetCustomDirtyFlag(1));
  auto* notes = static_cast<CComentator*>(condition.get());
  ASSERT_GE(notes->Notes().size(), 2u);
  EXPECT_EQ(notes->Notes().front(), "Sync Custom Fields for Address Book");
  EXPECT_EQ(notes->Notes().back(), "End Sync of Custom Fields");
}

// SetCustomLabel alone marks the field dirty, as the assertion checks. The desktop label therefore
// goes to the handheld, and the flag is cleared.
TEST_F(PimCondAddrTest, DirtyDesktopLabelWins) {
  SetHandheld(0, 82, "Birthday");
  table->SetCustomLabel(1, "Anniversary");  // an edit on the desktop: dirty
  ASSERT_TRUE(table->GetCustomDirtyFlag(1));
  condition->SyncCustomFields(0, 0);
  EXPECT_EQ(std::string(Handheld(0, 82)), "Anniversary");
  EXPECT_FALSE(table->GetCustomDirtyFlag(1));
  EXPECT_EQ(std::string(table->GetCustomLabel(1)), "Anniversary");
}

// With option 0x2, field 0 has no handheld label, so the desktop label is taken. It equals the
// handheld default "Custom 1" and is therefore written back as an empty label. Field 1 has a
// handheld label and a clean desktop side, so the handheld keeps "Old".
TEST_F(PimCondAddrTest, DesktopLabelEqualToTheHandheldDefaultIsStoredAsNoLabel) {
  SetHandheld(0, 82, "");
  SetHandheld(0, 80, "Custom 1");
  SetHandheld(1, 82, "Old");
  table->SetCustomLabel(1, "Custom 1");
  table->SetCustomDirtyFlag(1, FALSE);
  condition->SyncCustomFields(0, 0x2);
  EXPECT_EQ(std::string(Handheld(0, 82)), "");
  EXPECT_EQ(std::string(Handheld(1, 82)), "Old");  // field 1 is set on the handheld: not filled
}

// Mode 0x4 makes the handheld win even over dirty desktop labels, and mode 0x2 makes the desktop
// win even over clean ones.
TEST_F(PimCondAddrTest, ModeBitsChooseTheWinningSide) {
  for (int i = 0; i < 4; ++i) {
    SetHandheld(i, 82, ("Hand " + std::to_string(i)).c_str());
    table->SetCustomLabel(i + 1, ("Desk " + std::to_string(i)).c_str());  // all dirty
  }
  condition->SyncCustomFields(0x4, 0);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(std::string(table->GetCustomLabel(i + 1)), "Hand " + std::to_string(i));

  for (int i = 0; i < 4; ++i) table->SetCustomLabel(i + 1, ("Desk " + std::to_string(i)).c_str());
  for (int i = 0; i < 4; ++i) table->SetCustomDirtyFlag(i + 1, FALSE);
  condition->SyncCustomFields(0x2, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(Handheld(i, 82)), "Desk " + std::to_string(i));
}

// Address table -> sync site -> update file -> another address table.
TEST_F(PimCondAddrTest, ContactMovesEndToEnd) {
  // The update file below is saved under C:\Sync, so the Sync folder is created first under the
  // test home's drive C.
  std::filesystem::create_directories(skarn::testing::TestHome::current()->driveC() / "Sync");
  CAddrRecord record(table);
  record.SetField(eAddrLastName, "Lindqvist");
  record.SetField(eAddrFirstName, "Ann");
  record.SetCustom(2, "Blue");
  record.SetNote("Met at\r\nthe fair");
  ASSERT_EQ(table->AppendRecord(&record), 0);
  table->GetCategoryManager()->Add("Work");
  // The category is set on the in-memory record after it was appended, and the translation below
  // reads this same object, so the category travels with it.
  record.ReplaceCatID(0, table->GetCategoryManager()->GetIDbyName("Work"), 1);

  SmartPtr<IConduitEngine> engine = condition->GetConduitEngine();
  SmartPtr<CDesktopAgentSimple> agent = condition->GetDesktopDataAgent(nullptr, nullptr);
  SmartPtr<CSyncSite> desk = engine->CreateSyncSite(1, 0);
  engine->CreateSyncoid(desk.get(),
                        agent->TranslateDbToSchema(&record, condition->GetSchemaDefinition().get()).get());
  // Querying against a fresh pedigree gives the update that is saved and then loaded back. Its
  // first syncoid carries the contact created above.
  ASSERT_TRUE(engine->SaveUpdate(engine->Query(desk.get(), engine->CreatePedigree().get()).get(),
                                 "C:\\Sync\\addr.upd"));
  SmartPtr<CSyncUpdate> update = engine->LoadUpdate("C:\\Sync\\addr.upd");
  ASSERT_TRUE(update.Exists());

  // A second condition with its own empty table receives the contact. This shows that the
  // category, a note with CRLF line breaks and custom field 2 survive the trip.
  SmartPtr<CPimCond> other = entry->GetPimCond();
  auto* otherTable = new CAddrTable;
  other->SetDesktopTable(SmartPtr<CDesktopTable>(new CDesktopTable(otherTable, "C:\\Data\\b.dat")).get());
  SmartPtr<CDesktopAgentSimple> otherAgent = other->GetDesktopDataAgent(nullptr, nullptr);
  SmartPtr<IPimDescriptor> contact =
      otherAgent->GetDescriptor(update->GetSyncoids()->GetItem(0)->GetLatestVariant()->GetDatum().get());
  EXPECT_EQ(std::string(contact->GetCategories()), "Work");
  CAddrRecord arrived(otherTable);
  EXPECT_TRUE(otherAgent->PutDescription(contact.get(), &arrived));
  ASSERT_EQ(otherTable->AppendRecord(&arrived), 0);
  CString last, note;
  arrived.GetField(eAddrLastName, last);
  arrived.GetNote(note);
  EXPECT_EQ(std::string(last), "Lindqvist");
  EXPECT_EQ(std::string(note), "Met at\r\nthe fair");
  EXPECT_EQ(std::string(arrived.GetCustom(2)), "Blue");
}

}  // namespace
