/*
 * CToDoPim is the entry point: it builds CToDos collections from vectors of record ids, builds
 * CToDoCategories snapshots of category names, and makes CToDo items on single record ids. Every
 * item call goes through CToDo::Record. That function finds the record again in the document's
 * table, checks the table generation captured at creation, and applies the privacy setting. A
 * failure code passes through Fail, which looks up its text in kErrorTexts and reports it as COM
 * error information. Successful changes OR a flag into g_automationChanges and mark the document
 * modified.
 */
#include "tasklist/module/TodoObjectModel.h"

#include <cmath>

#include "outside/tabula50/CDbIterator.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoui/PasswordPrompt.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"
#include "sharekit/AutomationError.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/DateChecks.h"
#include "sharekit/DesktopErrorCodes.h"
#include "sharekit/RecordFunctions.h"
#include "tasklist/module/CTodoDoc.h"
#include "tasklist/module/TaskListModule.h"
#include "tasklist/module/TaskListResource.h"

namespace {

// These limits are counted in UTF-8 bytes, not characters, because Narrow produces UTF-8. CutUtf8
// applies them in put_Description, put_Note and AddToDo.
constexpr int kDescriptionLimit = 255;
constexpr int kNoteLimit = 4096;
// Subtracting Date % kSecondsPerDay moves a time back to its day's 00:00. This constant is also
// the divisor that turns due seconds into whole days.
constexpr __int64 kSecondsPerDay = 86400;
// Days from the automation date's day 0 (30 December 1899) to 1 January 1970.
constexpr double kVbDayOf1970 = 25569.0;

// Each failure code is paired with the id of its message text, which AutomationErrorDescription
// loads through LoadTodoString.
constexpr skarn::sharekit::AutomationErrorEntry kErrorTexts[] = {
    {E_INVALIDARG, 33000},
    {E_UNEXPECTED, 33001},
    {errMaxCategories, 33002},
    {errCategoryExists, 33003},
    {errInvalidCategory, 33004},
    {errInvalidRecordId, 33005},
    {errRecordAlreadyDeleted, 33007},
    {errInvalidDate, 33008},
    {errIndexOutOfRange, 33009},
    {errInvalidCategoryName, 33010},
    {E_NOTIMPL, 33011},
    {errInvalidPriority, 33012},
    {errInvalidPrivateFlag, 33013},
    {errInvalidCompletedFlag, 33014},
    {errToDoRequiredFieldEmpty, 33015},
    {errInvalidArchiveFlag, 33016},
    {E_ACCESSDENIED, IDS_TODO_PRIVATE_REFUSED},
};

// The returned CString holds UTF-8 bytes, so GetLength counts bytes, which is what CutUtf8 and the
// limits rely on.
CString Narrow(BSTR text) {
  return CString(skarn::com::BstrToUtf8(text).c_str());
}

// Detach hands the new BSTR to the caller, who then owns and frees it. The function always reports
// S_OK.
HRESULT GiveText(const CString& text, BSTR* out) {
  *out = CComBSTR(text.GetString()).Detach();
  return S_OK;
}

// The first `maxBytes` bytes of UTF-8 text, never cutting a character.
CString CutUtf8(const CString& text, int maxBytes) {
  // Example with maxBytes 255: a 3-byte character occupies bytes 254–256. text[255] is a
  // continuation byte (10xxxxxx), so end steps back to 254, the character's lead byte. Left(254)
  // then keeps bytes 0–253 and drops the whole character.
  if (text.GetLength() <= maxBytes) return text;
  int end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.Left(end);
}

// Returns null when no To Do document is open. Callers treat that as "deleted" or "unexpected".
CTodoTable* DocumentTable() {
  CTodoDoc* doc = GetTodoDoc();
  return doc ? doc->GetTodoTable() : nullptr;
}

// With no document the generation is 0, and the rest of the file treats 0 as "no table".
DWORD TableGeneration() {
  CTodoDoc* doc = GetTodoDoc();
  return doc ? doc->GetTableGeneration() : 0;
}

// Only a record's first category is used, both when filtering in get_ToDos and when moving a
// record in put_Category.
int FirstCategory(CTodoRecord& record) {
  return record.GetCatMemberField().GetFirst();
}

// ---- Privacy -------------------------------------------------------------------------------------

enum class PrivateRecords { Shown, Masked, Hidden };

// With no options object, records count as Shown. Hidden wins over masking: when showing private
// records is off, the masking setting is not read.
PrivateRecords PrivateRecordsNow() {
  const CTuvoDesktopOptions* options = GetTodoDesktopOptions();
  if (!options) return PrivateRecords::Shown;
  if (!options->IsShowingPrivate()) return PrivateRecords::Hidden;
  return options->IsMaskingPrivate() ? PrivateRecords::Masked : PrivateRecords::Shown;
}

// The table generation for which the user gave the password to use masked records; 0 for none.
DWORD g_unmaskedGeneration = 0;

// The password is asked once per table generation, so a reload or user switch asks again. With no
// document the generation is 0, so this always prompts: the stored 0 never passes the generation
// != 0 test.
BOOL UnmaskForThisTable() {
  const DWORD generation = TableGeneration();
  if (generation != 0 && g_unmaskedGeneration == generation) return TRUE;
  if (!PromptForPassword(AfxGetMainWnd(), ePwdPromptMaskedRecords, nullptr)) return FALSE;
  g_unmaskedGeneration = generation;
  return TRUE;
}

// Whether a collection or a look-up may hand the record out.
bool IsHandedOut(CTodoRecord& record) {
  // Non-private records are always handed out. Private ones are handed out while Shown or Masked;
  // a masked record is only prompted for later, when its content is read.
  return !record.IsTrue(eTodoPrivate) || PrivateRecordsNow() != PrivateRecords::Hidden;
}

// A null BSTR is looked up as the empty name. A missing manager and an unknown name both give
// errInvalidCategory. The id may be CATEGORY_ALL, which callers that store a category must reject
// themselves.
HRESULT CheckCategory(BSTR name, DWORD& id) {
  CTodoTable* table = DocumentTable();
  CDbCatMgr* manager = table ? table->GetCategoryManager() : nullptr;
  std::u16string wide = name ? std::u16string(reinterpret_cast<const char16_t*>(name)) : std::u16string();
  if (!manager || GetCategoryIDByName(manager, wide.c_str(), id) != 0) return errInvalidCategory;
  return S_OK;
}

}  // namespace

CString TodoAutomationErrorText(HRESULT hr) {
  return skarn::sharekit::AutomationErrorDescription(hr, kErrorTexts, LoadTodoString);
}

HRESULT SetTodoAutomationErrorInfo(HRESULT hr, REFIID iid) {
  // No class of the module is registered, so the source is the Pim class id itself.
  return skarn::sharekit::ReportAutomationError(hr, iid, TodoAutomationErrorText(hr),
                                                "{B2852700-6F29-11D4-811E-00C04FA03755}");
}

// CreateInstance returns the object with no references. The AddRef gives the caller the single
// reference that the header promises.
IDispatch* CreateTodoPim() {
  CComObject<CToDoPim>* pim = nullptr;
  if (FAILED(CComObject<CToDoPim>::CreateInstance(&pim)) || !pim) return nullptr;
  pim->AddRef();
  return static_cast<IToDoPim*>(pim);
}

namespace {

// The held Pim's IDispatch reference is released after QueryInterface, so the caller owns only the
// IToDoPim reference. When out is null, the QueryInterface call fails and no reference leaks.
HRESULT GivePim(IToDoPim** out) {
  IDispatch* pim = nullptr;
  HRESULT hr = TodoHeldObjects().pim.Give(&pim);
  if (FAILED(hr)) {
    if (out) *out = nullptr;
    return hr;
  }
  hr = pim->QueryInterface(IToDoPim::kIID, reinterpret_cast<void**>(out));
  pim->Release();
  return hr;
}

}  // namespace

// ---- CToDo -------------------------------------------------------------------------------------------

HRESULT CToDo::Create(DWORD recordId, IToDo** out) {
  // Any creation failure is reported as E_OUTOFMEMORY. The captured generation binds the item to
  // the table open now; after a reload, Record answers errRecordAlreadyDeleted.
  CComObject<CToDo>* item = nullptr;
  if (FAILED(CComObject<CToDo>::CreateInstance(&item)) || !item) return E_OUTOFMEMORY;
  item->m_recordId = recordId;
  item->m_generation = TableGeneration();
  item->AddRef();
  *out = item;
  return S_OK;
}

// hr is preset so that every early null return reports errRecordAlreadyDeleted; only a privacy
// refusal overrides it. The cached m_pRecord is created lazily and reused. It is only touched
// after the generation check passes, so it always belongs to the current table.
CTodoRecord* CToDo::Record(Use use, HRESULT* hr) {
  *hr = errRecordAlreadyDeleted;
  CTodoTable* table = DocumentTable();
  if (!table || TableGeneration() != m_generation) return nullptr;
  if (!m_pRecord) m_pRecord = std::make_unique<CTodoRecord>(table);
  // A nonzero result from FindByRecordID means the id was not found.
  if (CTodoIterator(table).FindByRecordID(m_recordId, *m_pRecord) != 0 || !IsRecordValid(m_pRecord.get()))
    return nullptr;
  // Hidden refuses both uses. Masked refuses only Use::Content, and only when the password prompt
  // fails. Use::Identity reads pass without a prompt.
  if (m_pRecord->IsTrue(eTodoPrivate)) {
    const PrivateRecords privacy = PrivateRecordsNow();
    if (privacy == PrivateRecords::Hidden ||
        (privacy == PrivateRecords::Masked && use == Use::Content && !UnmaskForThisTable())) {
      *hr = E_ACCESSDENIED;
      return nullptr;
    }
  }
  *hr = S_OK;
  return m_pRecord.get();
}

// Setters return this function's result, which is always S_OK. It both records the kind of change
// and marks the document modified.
HRESULT CToDo::Changed(int flag) {
  g_automationChanges |= flag;
  if (CTodoDoc* doc = GetTodoDoc()) doc->SetModifiedFlag(TRUE);
  return S_OK;
}

// The field is read as 64 bits and truncated to LONG for the caller.
HRESULT CToDo::GetNumber(int field, Use use, LONG* out) {
  if (!out) return Fail(E_INVALIDARG);
  HRESULT hr = S_OK;
  CTodoRecord* record = Record(use, &hr);
  if (!record) return Fail(hr);
  __int64 value = 0;
  record->GetField(field, value);
  *out = static_cast<LONG>(value);
  return S_OK;
}

// Text fields are always content, so a masked private record prompts for the password here.
HRESULT CToDo::GetText(int field, BSTR* out) {
  if (!out) return Fail(E_INVALIDARG);
  HRESULT hr = S_OK;
  CTodoRecord* record = Record(Use::Content, &hr);
  if (!record) return Fail(hr);
  CString text;
  record->GetField(field, text);
  return GiveText(text, out);
}

// Only failures go through Fail and become error information; success codes pass back unchanged.
STDMETHODIMP CToDo::get_Application(IDispatch** ppApplication) {
  HRESULT hr = TodoHeldObjects().application.Give(ppApplication);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CToDo::get_Pim(IToDoPim** ppPim) {
  if (!ppPim) return Fail(E_INVALIDARG);
  HRESULT hr = GivePim(ppPim);
  return FAILED(hr) ? Fail(hr) : hr;
}

// Any non-null pointer gets E_NOTIMPL. Only a null pointer gets E_INVALIDARG.
STDMETHODIMP CToDo::get_Key(LONG* pKey) {
  return Fail(pKey ? E_NOTIMPL : E_INVALIDARG);
}

STDMETHODIMP CToDo::get_Description(BSTR* pText) {
  return GetText(eTodoDescription, pText);
}

// The record is fetched before the text is checked, so a deleted or refused record reports that
// first. An empty description is accepted only while the note has text, so at least one of the two
// stays non-empty.
STDMETHODIMP CToDo::put_Description(BSTR Text) {
  HRESULT hr = S_OK;
  CTodoRecord* record = Record(Use::Content, &hr);
  if (!record) return Fail(hr);
  const CString text = CutUtf8(Narrow(Text), kDescriptionLimit);
  if (text.IsEmpty() && record->IsStringFieldEmpty(eTodoNote)) return Fail(errToDoRequiredFieldEmpty);
  record->SetDescription(text);
  return Changed(TODO_CHANGED_TEXT);
}

STDMETHODIMP CToDo::get_Priority(LONG* pPriority) {
  return GetNumber(eTodoPriority, Use::Content, pPriority);
}

STDMETHODIMP CToDo::put_Priority(LONG Priority) {
  HRESULT hr = S_OK;
  CTodoRecord* record = Record(Use::Content, &hr);
  if (!record) return Fail(hr);
  // The range check comes after Record, so for a deleted record the deletion error is reported
  // instead of errInvalidPriority.
  if (Priority < 1 || Priority > 5) return Fail(errInvalidPriority);
  record->SetField(eTodoPriority, Priority);
  return Changed(TODO_CHANGED_OTHER);
}

STDMETHODIMP CToDo::get_DueDate(LONG* pDate) {
  if (!pDate) return Fail(E_INVALIDARG);
  HRESULT hr = S_OK;
  CTodoRecord* record = Record(Use::Content, &hr);
  if (!record) return Fail(hr);
  const __int64 due = record->GetDueDate();
  *pDate = due == kNoDueDate ? 0 : static_cast<LONG>(due);
  return S_OK;
}

// Due dates are kept as 00:00 GMT of the due day, whatever time of that day is given.
STDMETHODIMP CToDo::put_DueDate(LONG Date) {
  // The date is checked before the record is looked up, so an out-of-range date is reported even
  // for a deleted item. Example: Date 90061 (day 1, 01:01:01) is stored as 90061 − 3661 = 86400.
  if (Date != 0 && !IsDateWithTuvoRange(Date)) return Fail(errInvalidDate);
  HRESULT hr = S_OK;
  CTodoRecord* record = Record(Use::Content, &hr);
  if (!record) return Fail(hr);
  const __int64 due = Date == 0 ? kNoDueDate : Date - Date % kSecondsPerDay;
  record->SetField(eTodoDueDate, due);
  return Changed(TODO_CHANGED_OTHER);
}

// An automation date stands for its calendar day: the due day's 00:00 GMT, and back.
STDMETHODIMP CToDo::get_DueDateVb(DATE* pDate) {
  if (!pDate) return Fail(E_INVALIDARG);
  LONG due = 0;
  HRESULT hr = get_DueDate(&due);
  if (FAILED(hr)) return hr;
  *pDate = due == 0 ? 0.0 : kVbDayOf1970 + static_cast<double>(due / kSecondsPerDay);
  return S_OK;
}

STDMETHODIMP CToDo::put_DueDateVb(DATE Date) {
  // The value 0.0 clears the due date, just as 0 does in put_DueDate.
  if (Date == 0.0) return put_DueDate(0);
  // The calendar day of the value, taken as it is written (no zone).
  const double day = std::floor(Date) - kVbDayOf1970;
  // Example: Date 25570.75 gives floor 25570 − 25569 = day 1, stored as 86400. Days before 1970
  // are rejected, and the upper bound keeps the seconds within LONG. put_DueDate then applies its
  // own range check.
  if (day < 0 || day * kSecondsPerDay > 0x7FFFFFFF) return Fail(errInvalidDate);
  return put_DueDate(static_cast<LONG>(day * kSecondsPerDay));
}

STDMETHODIMP CToDo::get_Completed(LONG* pCompleted) {
  if (!pCompleted) return Fail(E_INVALIDARG);
  HRESULT hr = S_OK;
  CTodoRecord* record = Record(Use::Content, &hr);
  if (!record) return Fail(hr);
  *pCompleted = record->IsTrue(eTodoCompleted) ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CToDo::put_Completed(LONG Completed) {
  // Only 0 and 1 are accepted, and the flag is checked before the record is looked up.
  if (Completed != 0 && Completed != 1) return Fail(errInvalidCompletedFlag);
  HRESULT hr = S_OK;
  CTodoRecord* record = Record(Use::Content, &hr);
  if (!record) return Fail(hr);
  record->SetBool(eTodoCompleted, Completed);
  return Changed(TODO_CHANGED_OTHER);
}

STDMETHODIMP CToDo::get_Note(BSTR* pText) {
  return GetText(eTodoNote, pText);
}

STDMETHODIMP CToDo::put_Note(BSTR Text) {
  HRESULT hr = S_OK;
  CTodoRecord* record = Record(Use::Content, &hr);
  if (!record) return Fail(hr);
  // The note may hold up to 4096 bytes. It may be empty only while the description has text.
  const CString text = CutUtf8(Narrow(Text), kNoteLimit);
  if (text.IsEmpty() && record->IsStringFieldEmpty(eTodoDescription)) return Fail(errToDoRequiredFieldEmpty);
  record->SetNote(text);
  return Changed(TODO_CHANGED_TEXT);
}

STDMETHODIMP CToDo::get_Category(BSTR* pCategory) {
  if (!pCategory) return Fail(E_INVALIDARG);
  HRESULT hr = S_OK;
  CTodoRecord* record = Record(Use::Content, &hr);
  if (!record) return Fail(hr);
  CString name;
  record->GetFirstCatName(name);
  return GiveText(name, pCategory);
}

STDMETHODIMP CToDo::put_Category(BSTR Category) {
  HRESULT hr = S_OK;
  CTodoRecord* record = Record(Use::Content, &hr);
  if (!record) return Fail(hr);
  DWORD id = 0;
  // CATEGORY_ALL is not a real category and cannot be stored. Only the first category is replaced;
  // any others the record holds stay.
  if (FAILED(CheckCategory(Category, id)) || id == CATEGORY_ALL) return Fail(errInvalidCategory);
  record->ReplaceCatID(FirstCategory(*record), static_cast<int>(id), TRUE);
  return Changed(TODO_CHANGED_OTHER);
}

STDMETHODIMP CToDo::get_RecordId(LONG* pId) {
  // Identity reads skip the password prompt, so a masked private record still gives its id and
  // status.
  return GetNumber(eTodoRecordID, Use::Identity, pId);
}

STDMETHODIMP CToDo::get_StatusFlags(LONG* pFlags) {
  return GetNumber(eTodoStatus, Use::Identity, pFlags);
}

STDMETHODIMP CToDo::get_Private(LONG* pPrivate) {
  if (!pPrivate) return Fail(E_INVALIDARG);
  HRESULT hr = S_OK;
  CTodoRecord* record = Record(Use::Identity, &hr);
  if (!record) return Fail(hr);
  *pPrivate = record->IsTrue(eTodoPrivate) ? 1 : 0;
  return S_OK;
}

// Changing the flag counts as content, so clearing Private on a masked record first asks for the
// password.
STDMETHODIMP CToDo::put_Private(LONG Private) {
  if (Private != 0 && Private != 1) return Fail(errInvalidPrivateFlag);
  HRESULT hr = S_OK;
  CTodoRecord* record = Record(Use::Content, &hr);
  if (!record) return Fail(hr);
  record->SetBool(eTodoPrivate, Private);
  return Changed(TODO_CHANGED_OTHER);
}

STDMETHODIMP CToDo::Delete(LONG Archive) {
  if (Archive != 0 && Archive != 1) return Fail(errInvalidArchiveFlag);
  HRESULT hr = S_OK;
  CTodoRecord* record = Record(Use::Content, &hr);
  if (!record) return Fail(hr);
  // Archive 1 sets the archive bit, while Archive 0 marks the record's status as deleted.
  if (Archive == 1)
    record->SetArchiveBit(TRUE);
  else
    record->SetStatus(eStatusDeleted);
  return Changed(TODO_CHANGED_OTHER);
}

// ---- CToDos ------------------------------------------------------------------------------------------

HRESULT CToDos::Create(std::vector<DWORD> recordIds, IToDos** out) {
  CComObject<CToDos>* items = nullptr;
  if (FAILED(CComObject<CToDos>::CreateInstance(&items)) || !items) return E_OUTOFMEMORY;
  // The ids are moved in and the generation is captured now. Every later get_Item compares against
  // this generation.
  items->m_recordIds = std::move(recordIds);
  items->m_generation = TableGeneration();
  items->AddRef();
  *out = items;
  return S_OK;
}

STDMETHODIMP CToDos::get_Application(IDispatch** ppApplication) {
  HRESULT hr = TodoHeldObjects().application.Give(ppApplication);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CToDos::get_Pim(IToDoPim** ppPim) {
  if (!ppPim) return Fail(E_INVALIDARG);
  HRESULT hr = GivePim(ppPim);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CToDos::get_Count(LONG* pCount) {
  if (!pCount) return Fail(E_INVALIDARG);
  *pCount = static_cast<LONG>(m_recordIds.size());
  return S_OK;
}

STDMETHODIMP CToDos::get_Item(LONG Index, IToDo** ppToDo) {
  if (!ppToDo) return Fail(E_INVALIDARG);
  *ppToDo = nullptr;
  // Indexes are zero-based, so Index == Count is out of range. *ppToDo is cleared first so that
  // every failure leaves it null.
  if (Index < 0 || Index >= static_cast<LONG>(m_recordIds.size())) return Fail(errIndexOutOfRange);
  CTodoTable* table = DocumentTable();
  const DWORD id = m_recordIds[static_cast<size_t>(Index)];
  if (!table || TableGeneration() != m_generation) return Fail(errRecordAlreadyDeleted);
  CTodoRecord record(table);
  // This checks only that the record still exists. Privacy is applied later by the new item's own
  // calls.
  if (CTodoIterator(table).FindByRecordID(id, record) != 0 || !IsRecordValid(&record))
    return Fail(errRecordAlreadyDeleted);
  HRESULT hr = CToDo::Create(id, ppToDo);
  return FAILED(hr) ? Fail(hr) : hr;
}

// ---- CToDoCategories ---------------------------------------------------------------------------------

HRESULT CToDoCategories::Create(IToDoCategories** out) {
  CComObject<CToDoCategories>* categories = nullptr;
  if (FAILED(CComObject<CToDoCategories>::CreateInstance(&categories)) || !categories) return E_OUTOFMEMORY;
  CString unfiled;
  AfxLoadString(IDS_TUVOUI_UNFILED_CATEGORY, unfiled);
  // The unfiled name always sits at index 0, followed by the manager's categories in the order it
  // walks them. The names are copied, so later category changes do not reach this object.
  categories->m_names.push_back(unfiled);
  CTodoTable* table = DocumentTable();
  // The manager's own "Unfiled" entry is the name above.
  if (CDbCatMgr* manager = table ? table->GetCategoryManager() : nullptr)
    for (CDbCategory* category = manager->GetFirst(TRUE); category; category = manager->GetNext(TRUE))
      categories->m_names.emplace_back(category->GetName());
  categories->AddRef();
  *out = categories;
  return S_OK;
}

STDMETHODIMP CToDoCategories::get_Application(IDispatch** ppApplication) {
  HRESULT hr = TodoHeldObjects().application.Give(ppApplication);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CToDoCategories::get_Pim(IToDoPim** ppPim) {
  if (!ppPim) return Fail(E_INVALIDARG);
  HRESULT hr = GivePim(ppPim);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CToDoCategories::get_Count(LONG* pCount) {
  if (!pCount) return Fail(E_INVALIDARG);
  *pCount = static_cast<LONG>(m_names.size());
  return S_OK;
}

STDMETHODIMP CToDoCategories::get_Item(LONG Index, BSTR* pName) {
  if (!pName) return Fail(E_INVALIDARG);
  if (Index < 0 || Index >= static_cast<LONG>(m_names.size())) return Fail(errIndexOutOfRange);
  return GiveText(m_names[static_cast<size_t>(Index)], pName);
}

// ---- CToDoPim ----------------------------------------------------------------------------------------

STDMETHODIMP CToDoPim::get_Application(IDispatch** ppApplication) {
  HRESULT hr = TodoHeldObjects().application.Give(ppApplication);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CToDoPim::get_ToDoCategories(IToDoCategories** ppCategories) {
  if (!ppCategories) return Fail(E_INVALIDARG);
  *ppCategories = nullptr;
  // Each read builds a new snapshot, so two reads can differ after categories change.
  HRESULT hr = CToDoCategories::Create(ppCategories);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CToDoPim::get_CurrentCategory(BSTR* pCategory) {
  if (!pCategory) return Fail(E_INVALIDARG);
  DWORD id = CATEGORY_ALL;
  CTodoDoc* doc = GetTodoDoc();
  // The views answer through the update hint by writing the current category id into id. If no
  // view answers, id stays CATEGORY_ALL and "All" is returned.
  if (doc) doc->UpdateAllViews(nullptr, TODO_HINT_CURRENT_CATEGORY, reinterpret_cast<CObject*>(&id));
  CDbCatMgr* manager = doc ? doc->GetCategoryManager() : nullptr;
  // "All" is returned for CATEGORY_ALL, and an empty name when a specific id is set but there is
  // no manager.
  if (id == CATEGORY_ALL || !manager) return GiveText(id == CATEGORY_ALL ? "All" : "", pCategory);
  return GiveText(manager->GetNameByID(static_cast<int>(id)), pCategory);
}

STDMETHODIMP CToDoPim::get_ToDos(BSTR Category, IToDos** ppToDos) {
  if (!ppToDos) return Fail(E_INVALIDARG);
  *ppToDos = nullptr;
  DWORD id = 0;
  // CheckCategory fails when there is no table, so the loop below always runs on a real table.
  // CATEGORY_ALL is accepted here and matches every record.
  if (FAILED(CheckCategory(Category, id))) return Fail(errInvalidCategory);
  std::vector<DWORD> ids;
  CTodoTable* table = DocumentTable();
  CTodoIterator records(table);
  CTodoRecord record(table);
  // FindFirst and FindNext return 0 while a record is found. Invalid records and hidden private
  // ones are skipped.
  for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record)) {
    if (!IsRecordValid(&record) || !IsHandedOut(record)) continue;
    if (id == CATEGORY_ALL || FirstCategory(record) == static_cast<int>(id))
      ids.push_back(record.GetRecordID());
  }
  HRESULT hr = CToDos::Create(std::move(ids), ppToDos);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CToDoPim::get_SelectedToDos(IToDos** ppToDos) {
  if (!ppToDos) return Fail(E_INVALIDARG);
  *ppToDos = nullptr;
  CPtrArray selected;
  if (CTodoDoc* doc = GetTodoDoc())
    doc->UpdateAllViews(nullptr, TODO_HINT_COLLECT_SELECTED, reinterpret_cast<CObject*>(&selected));
  // The view's record objects are read here and never kept: the collection names them by id.
  std::vector<DWORD> ids;
  for (INT_PTR i = 0; i < selected.GetSize(); ++i) {
    auto* record = static_cast<CTodoRecord*>(selected.GetAt(i));
    if (record && IsRecordValid(record) && IsHandedOut(*record)) ids.push_back(record->GetRecordID());
  }
  HRESULT hr = CToDos::Create(std::move(ids), ppToDos);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CToDoPim::AddToDo(BSTR Category, BSTR Description, IToDo** ppToDo) {
  if (!ppToDo) return Fail(E_INVALIDARG);
  *ppToDo = nullptr;
  // The checks run in order: description, then category, then table. A description that is empty
  // after cutting fails with errToDoRequiredFieldEmpty.
  const CString text = CutUtf8(Narrow(Description), kDescriptionLimit);
  if (text.IsEmpty()) return Fail(errToDoRequiredFieldEmpty);
  DWORD id = 0;
  if (FAILED(CheckCategory(Category, id)) || id == CATEGORY_ALL) return Fail(errInvalidCategory);
  CTodoTable* table = DocumentTable();
  if (!table) return Fail(E_UNEXPECTED);
  CTodoRecord record(table);
  if (table->AppendRecord(&record, 0, 1, 0x7FFFFFFF) != 0) return Fail(E_UNEXPECTED);
  // The categories are cleared before the chosen id goes into slot 0, so the new record belongs to
  // exactly that category. The defaults set are: not private, no due date, priority 1 and not
  // completed.
  record.ResetField(eTodoCategories);
  record.ReplaceCatID(0, static_cast<int>(id), TRUE);
  record.SetBool(eTodoPrivate, FALSE);
  record.SetDescription(text);
  record.SetField(eTodoDueDate, kNoDueDate);
  record.SetField(eTodoPriority, 1);
  record.SetBool(eTodoCompleted, FALSE);
  // The document is marked modified and the change flag is set directly here, because Changed is a
  // member of CToDo.
  if (CTodoDoc* doc = GetTodoDoc()) doc->SetModifiedFlag(TRUE);
  g_automationChanges |= TODO_CHANGED_OTHER;
  HRESULT hr = CToDo::Create(record.GetRecordID(), ppToDo);
  return FAILED(hr) ? Fail(hr) : hr;
}

// The key is ignored. Any non-null pointer gets E_NOTIMPL.
STDMETHODIMP CToDoPim::GetToDoByKey(LONG, IToDo** ppToDo) {
  if (!ppToDo) return Fail(E_INVALIDARG);
  *ppToDo = nullptr;
  return Fail(E_NOTIMPL);
}

STDMETHODIMP CToDoPim::GetToDoByRecordId(LONG RecordId, IToDo** ppToDo) {
  if (!ppToDo) return Fail(E_INVALIDARG);
  *ppToDo = nullptr;
  // Id 0 is rejected before any lookup.
  if (RecordId == 0) return Fail(errInvalidRecordId);
  CTodoTable* table = DocumentTable();
  if (!table) return Fail(errInvalidRecordId);
  CTodoIterator records(table);
  records.SortByField(eTodoRecordID, FALSE);
  CTodoRecord record(table);
  // Unknown, invalid and hidden private records all give errInvalidRecordId, so a caller cannot
  // tell them apart.
  if (records.FindByRecordID(static_cast<DWORD>(RecordId), record) != 0 || !IsRecordValid(&record) ||
      !IsHandedOut(record))
    return Fail(errInvalidRecordId);
  HRESULT hr = CToDo::Create(static_cast<DWORD>(RecordId), ppToDo);
  // Any creation failure is reported as E_UNEXPECTED, not as its own code.
  if (FAILED(hr)) return Fail(E_UNEXPECTED);
  return hr;
}

STDMETHODIMP CToDoPim::CreateCategory(BSTR Category) {
  CTodoTable* table = DocumentTable();
  CDbCatMgr* manager = table ? table->GetCategoryManager() : nullptr;
  if (!manager) return Fail(E_UNEXPECTED);
  // The name is passed as UTF-8 text. Any failure code from the helper is reported through Fail.
  HRESULT hr = CreateCategoryHelper(manager, Narrow(Category));
  return FAILED(hr) ? Fail(hr) : hr;
}
