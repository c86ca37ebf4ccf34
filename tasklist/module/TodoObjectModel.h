// The To Do object model: the root object ToDoPim, the categories collection ToDoCategories, the
// items collection ToDos and the item ToDo, over the module's document. None of the classes is
// creatable from outside; the Pim object is handed out by GetPimDispatch.
//
// Items and collections name records by record id and the document's table generation and find
// them again for every call: after a list refill, a revert, a reload or a user switch they answer
// errRecordAlreadyDeleted instead of touching a record object that is gone.
//
// Private records follow the desktop's privacy setting, read at each call: while private records
// are hidden they are never handed out and a held item on one answers E_ACCESSDENIED; while they
// are masked, reading or changing one (its Private flag and Delete included) first asks the user
// for the password (PromptForPassword), once for the open table; refused, the call answers
// E_ACCESSDENIED. Record id, status flags and the private flag itself are read without asking.
#pragma once

#include <memory>
#include <vector>

#include "outside/tabula50/CTodoTable.h"
#include "platform/com/Atl.h"
#include "platform/com/SupportErrorInfo.h"
#include "tasklist/module/TodoInterfaces.h"
#include "tasklist/module/TodoTypeLibrary.h"

// A new ToDoPim object (one reference), null when it cannot be made.
IDispatch* CreateTodoPim();

// Reports `hr` with its text as the COM error information of interface `iid`; returns `hr`.
HRESULT SetTodoAutomationErrorInfo(HRESULT hr, REFIID iid);
// The text SetTodoAutomationErrorInfo reports: "0x%x - <message>", or "0x%x - Unknown Error.".
CString TodoAutomationErrorText(HRESULT hr);

class CToDo : public CComObjectRootEx<CComSingleThreadModel>,
              public IDispatchImpl<IToDo, &IToDo::kIID, &LIBID_TuvoToDo>,
              public ISupportErrorInfoImpl<&IToDo::kIID> {
 public:
  BEGIN_COM_MAP(CToDo)
  COM_INTERFACE_ENTRY(IToDo)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  // A new item on the record `recordId` of the document's current table.
  static HRESULT Create(DWORD recordId, IToDo** out);

  STDMETHOD(get_Application)(IDispatch** ppApplication) override;
  STDMETHOD(get_Pim)(IToDoPim** ppPim) override;
  STDMETHOD(get_Key)(LONG* pKey) override;
  STDMETHOD(get_Description)(BSTR* pText) override;
  STDMETHOD(put_Description)(BSTR Text) override;
  STDMETHOD(get_Priority)(LONG* pPriority) override;
  STDMETHOD(put_Priority)(LONG Priority) override;
  STDMETHOD(get_DueDate)(LONG* pDate) override;
  STDMETHOD(put_DueDate)(LONG Date) override;
  STDMETHOD(get_DueDateVb)(DATE* pDate) override;
  STDMETHOD(put_DueDateVb)(DATE Date) override;
  STDMETHOD(get_Completed)(LONG* pCompleted) override;
  STDMETHOD(put_Completed)(LONG Completed) override;
  STDMETHOD(get_Note)(BSTR* pText) override;
  STDMETHOD(put_Note)(BSTR Text) override;
  STDMETHOD(get_Category)(BSTR* pCategory) override;
  STDMETHOD(put_Category)(BSTR Category) override;
  STDMETHOD(get_RecordId)(LONG* pId) override;
  STDMETHOD(get_StatusFlags)(LONG* pFlags) override;
  STDMETHOD(get_Private)(LONG* pPrivate) override;
  STDMETHOD(put_Private)(LONG Private) override;
  STDMETHOD(Delete)(LONG Archive) override;

 private:
  enum class Use { Identity, Content };
  // The record, found again in the document's table and cleared for `use` by the privacy setting;
  // null with the failure in *hr.
  CTodoRecord* Record(Use use, HRESULT* hr);
  HRESULT Fail(HRESULT hr) { return SetTodoAutomationErrorInfo(hr, IToDo::kIID); }
  HRESULT GetNumber(int field, Use use, LONG* out);
  HRESULT GetText(int field, BSTR* out);
  HRESULT Changed(int flag);

  DWORD m_recordId = 0;
  DWORD m_generation = 0;
  std::unique_ptr<CTodoRecord> m_pRecord;  // bound to the table of m_generation
};

class CToDos : public CComObjectRootEx<CComSingleThreadModel>,
               public IDispatchImpl<IToDos, &IToDos::kIID, &LIBID_TuvoToDo>,
               public ISupportErrorInfoImpl<&IToDos::kIID> {
 public:
  BEGIN_COM_MAP(CToDos)
  COM_INTERFACE_ENTRY(IToDos)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  // A new collection holding the records (by id) of the document's current table.
  static HRESULT Create(std::vector<DWORD> recordIds, IToDos** out);

  STDMETHOD(get_Application)(IDispatch** ppApplication) override;
  STDMETHOD(get_Pim)(IToDoPim** ppPim) override;
  STDMETHOD(get_Count)(LONG* pCount) override;
  STDMETHOD(get_Item)(LONG Index, IToDo** ppToDo) override;

 private:
  HRESULT Fail(HRESULT hr) { return SetTodoAutomationErrorInfo(hr, IToDos::kIID); }

  std::vector<DWORD> m_recordIds;
  DWORD m_generation = 0;
};

class CToDoCategories : public CComObjectRootEx<CComSingleThreadModel>,
                        public IDispatchImpl<IToDoCategories, &IToDoCategories::kIID, &LIBID_TuvoToDo>,
                        public ISupportErrorInfoImpl<&IToDoCategories::kIID> {
 public:
  BEGIN_COM_MAP(CToDoCategories)
  COM_INTERFACE_ENTRY(IToDoCategories)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  // A new snapshot: the unfiled category's name, then the document's categories in order.
  static HRESULT Create(IToDoCategories** out);

  STDMETHOD(get_Application)(IDispatch** ppApplication) override;
  STDMETHOD(get_Pim)(IToDoPim** ppPim) override;
  STDMETHOD(get_Count)(LONG* pCount) override;
  STDMETHOD(get_Item)(LONG Index, BSTR* pName) override;

 private:
  HRESULT Fail(HRESULT hr) { return SetTodoAutomationErrorInfo(hr, IToDoCategories::kIID); }

  std::vector<CString> m_names;
};

class CToDoPim : public CComObjectRootEx<CComSingleThreadModel>,
                 public IDispatchImpl<IToDoPim, &IToDoPim::kIID, &LIBID_TuvoToDo>,
                 public ISupportErrorInfoImpl<&IToDoPim::kIID> {
 public:
  BEGIN_COM_MAP(CToDoPim)
  COM_INTERFACE_ENTRY(IToDoPim)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHOD(get_Application)(IDispatch** ppApplication) override;
  STDMETHOD(get_ToDoCategories)(IToDoCategories** ppCategories) override;
  STDMETHOD(get_CurrentCategory)(BSTR* pCategory) override;
  STDMETHOD(get_ToDos)(BSTR Category, IToDos** ppToDos) override;
  STDMETHOD(get_SelectedToDos)(IToDos** ppToDos) override;
  STDMETHOD(AddToDo)(BSTR Category, BSTR Description, IToDo** ppToDo) override;
  STDMETHOD(GetToDoByKey)(LONG Key, IToDo** ppToDo) override;
  STDMETHOD(GetToDoByRecordId)(LONG RecordId, IToDo** ppToDo) override;
  STDMETHOD(CreateCategory)(BSTR Category) override;

 private:
  HRESULT Fail(HRESULT hr) { return SetTodoAutomationErrorInfo(hr, IToDoPim::kIID); }
};
