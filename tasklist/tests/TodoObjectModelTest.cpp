// The To Do object model as a script sees it: the module loaded into the test host, its ToDoPim
// object driven through IDispatch by name, with the type library's ids, the order of the checks,
// the desktop's privacy settings and items held across a reload of the table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/AutomationCalls.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "outside/userstore/PasswordHash.h"
#include "outside/userstore/UserStore.h"
#include "platform/com/TypeLibrary.h"
#include "platform/ui/Dialogs.h"
#include "sharekit/DesktopErrorCodes.h"
#include "sharekit/HostMessages.h"
#include "tasklist/module/CTodoDoc.h"
#include "tasklist/module/TaskListResource.h"
#include "tasklist/module/TodoInterfaces.h"
#include "tasklist/module/TodoTypeLibrary.h"
#include "tasklist/tests/TaskListTestSupport.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace {

using skarn::DialogScript;
using skarn::testing::Answer;
using skarn::testing::Get;
using skarn::testing::Invoke;
using skarn::testing::Long;
using skarn::testing::Put;
using namespace tasklist_test;

// Evaluated during static initialisation, so the hash-limits variable is set to "min" before any
// test creates a password. The last argument 1 replaces a value already in the environment, and
// SetUp fails every test if setenv did not return 0.
const bool kMinimumHashLimits = setenv(skarn::PasswordHash::kLimitsVariable, "min", 1) == 0;

// Gives a readable placeholder instead of reading bstrVal from a variant that is not a string, so
// a wrong answer type fails the comparison with a clear message.
std::string Text(const Answer& a) {
  return a.value.vt == VT_BSTR ? skarn::com::BstrToUtf8(a.value.bstrVal) : "<not a string>";
}

// The object an answer carries, with a reference of its own.
IDispatch* Object(const Answer& a) {
  // One null result covers both an answer of another type and a null object, so callers can test
  // for failure with a single check.
  if (a.value.vt != VT_DISPATCH || !a.value.pdispVal) return nullptr;
  // The caller now owns this reference and must release it. Add and Hold hand it to holds, which
  // TearDown releases.
  a.value.pdispVal->AddRef();
  return a.value.pdispVal;
}

// Each test gets a freshly loaded To Do module with its data file opened. It drives the automation
// object only by name through IDispatch, the way a script would.
class TodoObjectModelTest : public ::testing::Test {
 protected:
  // The dialog script is emptied and recorded message boxes are discarded before loading, so steps
  // or boxes left from an earlier test cannot answer dialogs of this one.
  void SetUp() override {
    ASSERT_TRUE(kMinimumHashLimits);
    DialogScript::clear();
    DialogScript::takeMessageBoxes();
    // On failure loadModule returns null, and lastError explains why in the assertion message.
    todo = host.loadModule("TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat");
    ASSERT_NE(todo, nullptr) << host.lastError();
    path = host.dataFilePath(*todo);
    // Opening the data file gives the automation object a table to work on; without it there are
    // no records or categories to reach.
    ASSERT_TRUE(todo->document->OnOpenDocument(path));
    pim = todo->automationObject;
    ASSERT_NE(pim, nullptr);
  }
  // Releases every reference taken through Add and Hold, then requires that each scripted dialog
  // step was consumed, so a password prompt that was scripted but never shown fails the test.
  void TearDown() override {
    for (IDispatch* held : holds) held->Release();
    EXPECT_EQ(DialogScript::pending(), 0u);
    DialogScript::clear();
  }
  // The cast assumes the loaded document is a CTodoDoc; ReloadTable is reached only through it.
  CTodoDoc* Doc() { return static_cast<CTodoDoc*>(todo->document); }
  // A new item in category `category`, held by the test.
  IDispatch* Add(const char* description, const char* category = "Unfiled") {
    // AddToDo takes the category first and the description second. EXPECT rather than ASSERT lets
    // the helper return null on failure, which callers then check with ASSERT_NE.
    Answer added = Invoke(pim, "AddToDo", {CComVariant(category), CComVariant(description)});
    EXPECT_EQ(added.hr, S_OK) << added.error;
    IDispatch* item = Object(added);
    if (item) holds.push_back(item);
    return item;
  }
  // Keeps a reference to any object an answer carries until TearDown, so chained calls such as
  // Get(Hold(Get(...))) need no release of their own. An answer without an object gives null.
  IDispatch* Hold(const Answer& a) {
    IDispatch* object = Object(a);
    if (object) holds.push_back(object);
    return object;
  }
  // Creates the user with an empty password and then changes it from "" to the given one, so the
  // masked-record checks have a password to ask for.
  void SetPassword(const char* password) {
    ASSERT_EQ(UserStoreAddUser("Test User", 0), 0);
    DWORD id = 0;
    ASSERT_EQ(UserStoreFindUser("Test User", &id), 0);
    ASSERT_EQ(UserStoreChangePassword(id, "", password), 0);
  }
  // Queues one password dialog per try. With more than one try, each entry is followed by the "not
  // correct" box, so times == 3 scripts three prompts and three error boxes. That is what one
  // refused call consumes in the masked-record test. With a single try no error box is queued.
  static void AnswerPassword(const char* typed, int times = 1) {
    for (int i = 0; i < times; ++i) {
      DialogScript::expect(
          {"Password", [typed](HWND h) { ::SetDlgItemText(h, IDC_TUVOUI_PASSWORD, typed); }, IDOK});
      if (times > 1) DialogScript::expect({"The password is not correct", nullptr, IDOK});
    }
  }

  skarn::testing::TestHost host;
  skarn::testing::HostComponent* todo = nullptr;
  CString path;
  IDispatch* pim = nullptr;
  // References held for the test's lifetime and released in TearDown in the order they were taken.
  std::vector<IDispatch*> holds;
};

// The type library names every interface and class with the ids scripts and add-ins compile
// against, and each member answers at its DISPID.
TEST_F(TodoObjectModelTest, TheTypeLibraryHoldsTheClassesInterfacesAndDispatchIds) {
  ITypeLib* library = nullptr;
  // Version 1.0 with lcid 0; the library must be registered for LoadRegTypeLib to find it.
  ASSERT_EQ(LoadRegTypeLib(LIBID_TuvoToDo, 1, 0, 0, &library), S_OK);
  struct Class {
    CLSID clsid;
    const char* name;
  };
  for (const Class& c : {Class{CLSID_ToDoPim, "ToDoPim"}, Class{CLSID_ToDoCategories, "ToDoCategories"},
                         Class{CLSID_ToDos, "ToDos"}, Class{CLSID_ToDo, "ToDo"}}) {
    ITypeInfo* info = nullptr;
    // GetTypeInfoOfGuid finds a coclass by its CLSID, and MEMBERID_NIL makes GetDocumentation
    // return the type's own name rather than a member's.
    ASSERT_EQ(library->GetTypeInfoOfGuid(c.clsid, &info), S_OK) << c.name;
    BSTR name = nullptr;
    info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(skarn::com::BstrToUtf8(name), c.name);
    SysFreeString(name);
    info->Release();
  }
  library->Release();

  struct Member {
    IID iid;
    const char* name;
    DISPID id;
  };
  // Ids are per interface: Item is 4 on both collections, and Pim and Count follow their own
  // numbering on IToDos.
  const Member members[] = {
      {IToDoPim::kIID, "Application", 1},
      {IToDoPim::kIID, "ToDoCategories", 2},
      {IToDoPim::kIID, "CurrentCategory", 3},
      {IToDoPim::kIID, "ToDos", 4},
      {IToDoPim::kIID, "SelectedToDos", 5},
      {IToDoPim::kIID, "AddToDo", 6},
      {IToDoPim::kIID, "GetToDoByKey", 7},
      {IToDoPim::kIID, "GetToDoByRecordId", 8},
      {IToDoPim::kIID, "CreateCategory", 9},
      {IToDos::kIID, "Pim", 2},
      {IToDos::kIID, "Count", 3},
      {IToDos::kIID, "Item", 4},
      {IToDoCategories::kIID, "Item", 4},
      {IToDo::kIID, "Key", 3},
      {IToDo::kIID, "Description", 4},
      {IToDo::kIID, "Priority", 5},
      {IToDo::kIID, "DueDate", 6},
      {IToDo::kIID, "DueDateVb", 7},
      {IToDo::kIID, "Completed", 8},
      {IToDo::kIID, "Note", 9},
      {IToDo::kIID, "Category", 10},
      {IToDo::kIID, "RecordId", 11},
      {IToDo::kIID, "StatusFlags", 12},
      {IToDo::kIID, "Private", 13},
      {IToDo::kIID, "Delete", 14},
  };
  // One live object of each interface is needed, because GetIDsOfNames is asked of the object and
  // not of the type library.
  IDispatch* item = Add("Water the plants");
  IDispatch* items = Hold(Get(pim, "ToDos", {CComVariant("All")}));
  IDispatch* categories = Hold(Get(pim, "ToDoCategories"));
  ASSERT_TRUE(item && items && categories);
  for (const Member& m : members) {
    // IToDoCategories members fall through to the last branch, so any interface not named before
    // it resolves to the categories collection.
    IDispatch* object = m.iid == IToDoPim::kIID ? pim
                        : m.iid == IToDos::kIID ? items
                        : m.iid == IToDo::kIID  ? item
                                                : categories;
    std::u16string wide = skarn::com::Utf8ToUtf16(m.name);
    LPOLESTR names[] = {wide.data()};
    DISPID id = 0;
    // One name at a time with IID_NULL and lcid 0. A name the object does not know fails here and
    // is named in the message.
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << m.name;
    EXPECT_EQ(id, m.id) << m.name;
  }
  // Each object reports errors for its own interface only.
  ISupportErrorInfo* support = nullptr;
  ASSERT_EQ(item->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IToDo::kIID), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IToDoPim::kIID), S_FALSE);
  support->Release();
}

// Value checks and record checks come in the documented order: a bad flag or date is refused even
// on a deleted item, a bad priority only on a live one.
TEST_F(TodoObjectModelTest, PutsCheckTheirValuesAndTheRecordInTheirOrder) {
  IDispatch* item = Add("Pay the rent");
  ASSERT_NE(item, nullptr);
  struct Case {
    const char* property;
    CComVariant value;
    HRESULT live;
    HRESULT deleted;
  };
  // Each case gives the result on a live item and then on the same item once deleted. Completed 2,
  // Private -1 and both bad dates keep their own error after deletion, so those checks run before
  // the record check. Priority and Category answer errRecordAlreadyDeleted, so their checks come
  // after it.
  const Case cases[] = {
      {"Priority", CComVariant(0), errInvalidPriority, errRecordAlreadyDeleted},
      {"Priority", CComVariant(6), errInvalidPriority, errRecordAlreadyDeleted},
      {"Priority", CComVariant(5), S_OK, errRecordAlreadyDeleted},
      {"Completed", CComVariant(2), errInvalidCompletedFlag, errInvalidCompletedFlag},
      {"Completed", CComVariant(1), S_OK, errRecordAlreadyDeleted},
      {"Private", CComVariant(-1), errInvalidPrivateFlag, errInvalidPrivateFlag},
      {"DueDate", CComVariant(-5), errInvalidDate, errInvalidDate},
      {"DueDate", CComVariant(1956556800), errInvalidDate, errInvalidDate},  // 2032
      {"DueDate", CComVariant(0), S_OK, errRecordAlreadyDeleted},
      {"Category", CComVariant("All"), errInvalidCategory, errRecordAlreadyDeleted},
      {"Category", CComVariant("Nowhere"), errInvalidCategory, errRecordAlreadyDeleted},
      {"Category", CComVariant("business"), S_OK, errRecordAlreadyDeleted},
  };
  // On the live item the passing cases leave Priority 5, Completed 1, DueDate 0 and the category
  // Business.
  for (const Case& c : cases) EXPECT_EQ(Put(item, c.property, c.value).hr, c.live) << c.property;
  // An archive flag of 2 is refused before anything is deleted, so the item is still live for the
  // Category read and the real Delete that follow.
  Answer wrongArchive = Invoke(item, "Delete", {CComVariant(2)});
  EXPECT_EQ(wrongArchive.hr, errInvalidArchiveFlag);
  // "business" was accepted case-insensitively and is stored under the category's own spelling.
  EXPECT_EQ(Text(Get(item, "Category")), "Business");
  // Delete(0) marks the record deleted; from here every case is checked against its deleted
  // column.
  EXPECT_EQ(Invoke(item, "Delete", {CComVariant(0)}).hr, S_OK);
  for (const Case& c : cases)
    EXPECT_EQ(Put(item, c.property, c.value).hr, c.deleted) << c.property << " deleted";
  // Reads are refused too once the record is deleted.
  for (const char* property : {"Description", "Note", "Priority", "DueDate", "RecordId", "Private"})
    EXPECT_EQ(Get(item, property).hr, errRecordAlreadyDeleted) << property;

  // A fresh live item is needed, because on the deleted one the priority check is never reached
  // and its message would not appear.
  Answer priority = Put(Hold(Invoke(pim, "AddToDo", {CComVariant("Unfiled"), CComVariant("x")})), "Priority",
                        CComVariant(6));
  // The error text is the HRESULT in hexadecimal, a dash, then the error's description.
  EXPECT_EQ(priority.error,
            "0x80006014 - An invalid priority was specified. Valid Priority values are between 1 and 5 (both "
            "inclusive).");
  EXPECT_EQ(Get(item, "Key").hr, E_NOTIMPL);
  EXPECT_EQ(Invoke(pim, "GetToDoByKey", {CComVariant(1)}).hr, E_NOTIMPL);
  // Record id 0 names no record.
  EXPECT_EQ(Invoke(pim, "GetToDoByRecordId", {CComVariant(0)}).hr, errInvalidRecordId);
}

TEST_F(TodoObjectModelTest, AddToDoAndTheCollectionsFollowTheCategories) {
  // "All" is refused as the category of a new item.
  EXPECT_EQ(Invoke(pim, "AddToDo", {CComVariant("All"), CComVariant("x")}).hr, errInvalidCategory);
  // The empty description is reported rather than the category, so the required-field check runs
  // before the category check.
  EXPECT_EQ(Invoke(pim, "AddToDo", {CComVariant("All"), CComVariant("")}).hr, errToDoRequiredFieldEmpty);
  EXPECT_EQ(Invoke(pim, "AddToDo", {CComVariant("Nowhere"), CComVariant("x")}).hr, errInvalidCategory);
  IDispatch* first = Add("Book flights", "Business");
  Add("Call mum", "Personal");
  Add("Buy milk");
  ASSERT_NE(first, nullptr);
  // A new item starts at priority 1, with no due date, not completed and not private.
  EXPECT_EQ(Long(Get(first, "Priority")), 1);
  EXPECT_EQ(Long(Get(first, "DueDate")), 0);
  EXPECT_EQ(Long(Get(first, "Completed")), 0);
  EXPECT_EQ(Long(Get(first, "Private")), 0);

  struct Case {
    const char* category;
    LONG count;
  };
  // Category names match case-insensitively. "aLL" counts all three items, and "unfiled" finds
  // only Buy milk, which was added with the default Unfiled category.
  for (const Case& c : {Case{"All", 3}, Case{"aLL", 3}, Case{"unfiled", 1}, Case{"Business", 1}}) {
    IDispatch* items = Hold(Get(pim, "ToDos", {CComVariant(c.category)}));
    ASSERT_NE(items, nullptr) << c.category;
    EXPECT_EQ(Long(Get(items, "Count")), c.count) << c.category;
  }
  Answer unknown = Get(pim, "ToDos", {CComVariant("Nowhere")});
  EXPECT_EQ(unknown.hr, errInvalidCategory);
  // On failure no collection object is returned, so there is nothing to hold.
  EXPECT_NE(unknown.value.vt, VT_DISPATCH);

  IDispatch* categories = Hold(Get(pim, "ToDoCategories"));
  ASSERT_NE(categories, nullptr);
  EXPECT_EQ(Long(Get(categories, "Count")), 3);
  // Categories are indexed from 0 in the order Unfiled, Business, Personal; index 3 is one past
  // the end.
  EXPECT_EQ(Text(Get(categories, "Item", {CComVariant(0)})), "Unfiled");
  EXPECT_EQ(Text(Get(categories, "Item", {CComVariant(2)})), "Personal");
  EXPECT_EQ(Get(categories, "Item", {CComVariant(3)}).hr, errIndexOutOfRange);
  EXPECT_EQ(Invoke(pim, "CreateCategory", {CComVariant("Garden")}).hr, S_OK);
  // Duplicate names are detected case-insensitively.
  EXPECT_EQ(Invoke(pim, "CreateCategory", {CComVariant("garden")}).hr, errCategoryExists);
  // The collection fetched before Garden was created still counts 3.
  EXPECT_EQ(Long(Get(categories, "Count")), 3) << "a snapshot";

  // The view, never shown here, has chosen no category and selected nothing.
  EXPECT_EQ(Text(Get(pim, "CurrentCategory")), "All");
  IDispatch* selected = Hold(Get(pim, "SelectedToDos"));
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(Long(Get(selected, "Count")), 0);
}

// Due dates are kept as 00:00 GMT of the due day, whatever time of that day a script gives.
TEST_F(TodoObjectModelTest, DueDatesAreStoredAsMidnightGmt) {
  IDispatch* item = Add("File taxes");
  ASSERT_NE(item, nullptr);
  const LONG midnight = 1741564800;  // 2025-03-10 00:00 GMT
  // The three given times are 00:00, 15:30 and 23:59:59 of 10 March; each must read back as that
  // day's midnight.
  for (LONG given : {midnight, midnight + 15 * 3600 + 30 * 60, midnight + 86399}) {
    ASSERT_EQ(Put(item, "DueDate", CComVariant(given)).hr, S_OK) << given;
    EXPECT_EQ(Long(Get(item, "DueDate")), midnight) << given;
  }
  Answer vb = Get(item, "DueDateVb");
  ASSERT_EQ(vb.value.vt, VT_DATE);
  EXPECT_DOUBLE_EQ(vb.value.date, 45726.0);  // 10 March 2025, whatever the zone
  // 45727.9 is 11 March at about 21:36. Only the day counts, so the stored value is midnight +
  // 86400.
  ASSERT_EQ(Put(item, "DueDateVb", skarn::testing::Date(45727.9)).hr, S_OK);  // 11 March, late evening
  EXPECT_EQ(Long(Get(item, "DueDate")), midnight + 86400);
  // A VB date of 0.0 clears the due date, which then reads back as 0.
  ASSERT_EQ(Put(item, "DueDateVb", skarn::testing::Date(0.0)).hr, S_OK);
  EXPECT_EQ(Long(Get(item, "DueDate")), 0);
  EXPECT_EQ(Put(item, "DueDateVb", skarn::testing::Date(20000.0)).hr, errInvalidDate);  // 1954
  // Setting a date and then 0 shows that 0 clears a due date that was set, not only one that was
  // already empty.
  ASSERT_EQ(Put(item, "DueDate", CComVariant(midnight)).hr, S_OK);
  ASSERT_EQ(Put(item, "DueDate", CComVariant(0)).hr, S_OK);
  EXPECT_EQ(Long(Get(item, "DueDate")), 0);

  // Description and Note may not both be empty. An empty description is refused while the note is
  // empty and accepted once the note has text. After that the note in turn cannot be emptied.
  EXPECT_EQ(Put(item, "Description", CComVariant("")).hr, errToDoRequiredFieldEmpty);
  ASSERT_EQ(Put(item, "Note", CComVariant("see the folder")).hr, S_OK);
  EXPECT_EQ(Put(item, "Description", CComVariant("")).hr, S_OK);
  EXPECT_EQ(Put(item, "Note", CComVariant("")).hr, errToDoRequiredFieldEmpty);
}

// A deleted record stays in the table until it is purged, but a script never sees it: the
// collections count and hand out only the live ones.
TEST_F(TodoObjectModelTest, DeletedRecordsAreNotHandedOut) {
  // The non-ASCII descriptions also check that text passes through the UTF-8 and BSTR conversions
  // unchanged.
  IDispatch* gone = Add("Kündigung schreiben");
  Add("Ölwechsel");
  ASSERT_EQ(Invoke(gone, "Delete", {CComVariant(0)}).hr, S_OK);
  for (const char* category : {"All", "Unfiled"}) {
    IDispatch* items = Hold(Get(pim, "ToDos", {CComVariant(category)}));
    ASSERT_NE(items, nullptr) << category;
    EXPECT_EQ(Long(Get(items, "Count")), 1) << category;
    // Index 0 must be the live item, which shows the deleted one is skipped when handing out and
    // not only left out of the count.
    IDispatch* first = Hold(Get(items, "Item", {CComVariant(0)}));
    ASSERT_NE(first, nullptr) << category;
    EXPECT_EQ(Text(Get(first, "Description")), "Ölwechsel") << category;
  }
}

// While private records are hidden none is handed out, and an item held on one refuses.
TEST_F(TodoObjectModelTest, HiddenPrivateRecordsAreNeverHandedOut) {
  IDispatch* secret = Add("Surprise party");
  Add("Groceries");
  ASSERT_EQ(Put(secret, "Private", CComVariant(1)).hr, S_OK);
  // The id is read while private records are still shown, since reading it through the item is
  // refused afterwards.
  const LONG id = Long(Get(secret, "RecordId"));
  // The setting applies to calls made after it, including those through an item already held.
  host.options().SetShowingPrivate(FALSE);

  IDispatch* all = Hold(Get(pim, "ToDos", {CComVariant("All")}));
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(Long(Get(all, "Count")), 1);
  // The hidden record answers as an unknown id would, rather than with E_ACCESSDENIED.
  EXPECT_EQ(Invoke(pim, "GetToDoByRecordId", {CComVariant(id)}).hr, errInvalidRecordId);
  for (const char* property : {"Description", "RecordId", "Private"})
    EXPECT_EQ(Get(secret, property).hr, E_ACCESSDENIED) << property;
  EXPECT_EQ(Invoke(secret, "Delete", {CComVariant(0)}).hr, E_ACCESSDENIED);

  // Showing private records again makes the same held item usable, with no prompt since masking is
  // off.
  host.options().SetShowingPrivate(TRUE);
  EXPECT_EQ(Text(Get(secret, "Description")), "Surprise party");
}

// While private records are masked, their contents, Private and Delete need the user's password;
// given once it holds for the open table, refused the call fails and nothing changes.
TEST_F(TodoObjectModelTest, MaskedPrivateRecordsNeedThePassword) {
  // The password is set before the record is masked, so the prompts below have one to check
  // against.
  SetPassword("s3cret");
  IDispatch* secret = Add("Surprise party");
  ASSERT_EQ(Put(secret, "Private", CComVariant(1)).hr, S_OK);
  host.options().SetShowingPrivate(TRUE);
  host.options().SetMaskingPrivate(TRUE);

  IDispatch* all = Hold(Get(pim, "ToDos", {CComVariant("All")}));
  EXPECT_EQ(Long(Get(all, "Count")), 1) << "masked records are listed";
  // RecordId and Private are readable on a masked record without any prompt.
  EXPECT_GT(Long(Get(secret, "RecordId")), 0) << "no password for the id";
  EXPECT_EQ(Long(Get(secret, "Private")), 1);

  // Each refused call consumes all three wrong tries, so the script is queued again before each
  // one.
  AnswerPassword("wrong", 3);
  Answer refused = Get(secret, "Description");
  EXPECT_EQ(refused.hr, E_ACCESSDENIED);
  EXPECT_NE(refused.error.find("This record is private."), std::string::npos) << refused.error;
  AnswerPassword("wrong", 3);
  EXPECT_EQ(Put(secret, "Private", CComVariant(0)).hr, E_ACCESSDENIED);
  AnswerPassword("wrong", 3);
  EXPECT_EQ(Invoke(secret, "Delete", {CComVariant(0)}).hr, E_ACCESSDENIED);
  // Masking is switched off before the record's state is read, and switched on again before the
  // correct password is given.
  host.options().SetMaskingPrivate(FALSE);
  EXPECT_EQ(Long(Get(secret, "StatusFlags")) & 4, 0) << "the refused Delete changed nothing";
  EXPECT_EQ(Long(Get(secret, "Private")), 1);

  host.options().SetMaskingPrivate(TRUE);
  // Only one prompt is scripted, so the Note put that follows must succeed without asking again.
  AnswerPassword("s3cret");
  EXPECT_EQ(Text(Get(secret, "Description")), "Surprise party");
  EXPECT_EQ(Put(secret, "Note", CComVariant("balloons")).hr, S_OK) << "asked once for the open table";

  // A reloaded table asks again.
  const CComVariant id = Get(secret, "RecordId").value;
  // Saving first lets the reloaded table contain the record, which is then found again by the id
  // read before.
  ASSERT_TRUE(todo->document->OnSaveDocument(path));
  Doc()->ReloadTable();
  IDispatch* reloaded = Hold(Invoke(pim, "GetToDoByRecordId", {id}));
  ASSERT_NE(reloaded, nullptr);
  // The password given before the reload no longer counts, so one more prompt is scripted.
  AnswerPassword("s3cret");
  // Delete with archive flag 1 is accepted, unlike the flag 2 refused in the earlier test.
  EXPECT_EQ(Invoke(reloaded, "Delete", {CComVariant(1)}).hr, S_OK);
}

// Items and collections never reach a record of a table that is gone: after a revert, a reload or a
// user switch they answer errRecordAlreadyDeleted; a deleted record a collection still counts does
// the same.
TEST_F(TodoObjectModelTest, HeldItemsAnswerAnErrorOnceTheirTableIsGone) {
  IDispatch* item = Add("Renew passport");
  Add("Walk the dog");
  // The save holds both records live, so the revert below brings back a table in which the second
  // is not deleted.
  ASSERT_EQ(todo->document->OnSaveDocument(path), TRUE);
  IDispatch* all = Hold(Get(pim, "ToDos", {CComVariant("All")}));
  ASSERT_NE(all, nullptr);
  // Item(1) is Walk the dog, the record added second.
  IDispatch* second = Hold(Get(all, "Item", {CComVariant(1)}));
  ASSERT_EQ(Invoke(second, "Delete", {CComVariant(0)}).hr, S_OK);
  EXPECT_EQ(Long(Get(all, "Count")), 2) << "a snapshot";
  // The collection still counts the deleted record, but handing it out answers
  // errRecordAlreadyDeleted; index 2 is past its two entries.
  EXPECT_EQ(Get(all, "Item", {CComVariant(1)}).hr, errRecordAlreadyDeleted);
  EXPECT_EQ(Get(all, "Item", {CComVariant(2)}).hr, errIndexOutOfRange);

  DialogScript::expect({"To Do", nullptr, IDOK});  // the revert question
  // Revert runs as the menu command, which asks first; the scripted OK lets it replace the table
  // with the saved file.
  todo->document->OnCmdMsg(ID_TODO_FILE_REVERT, 0, nullptr, nullptr);
  for (const char* property : {"Description", "Priority", "RecordId"})
    EXPECT_EQ(Get(item, property).hr, errRecordAlreadyDeleted) << property;
  EXPECT_EQ(Put(item, "Priority", CComVariant(2)).hr, errRecordAlreadyDeleted);
  // The old collection belongs to the replaced table too.
  EXPECT_EQ(Get(all, "Item", {CComVariant(0)}).hr, errRecordAlreadyDeleted);

  // The same record through the new table works.
  IDispatch* fresh = Hold(Get(Hold(Get(pim, "ToDos", {CComVariant("All")})), "Item", {CComVariant(0)}));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(Text(Get(fresh, "Description")), "Renew passport");

  // A user switch opens another file.
  ASSERT_TRUE(todo->document->OnOpenDocument(path));
  // The same file is reopened, yet the item fetched from the previous table no longer reaches it.
  EXPECT_EQ(Get(fresh, "Description").hr, errRecordAlreadyDeleted);
}

}  // namespace
