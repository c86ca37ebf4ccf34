// The To Do module's automation interfaces (type library "TuvoToDo"): the root object, the
// categories and items collections, and the item. Members are in the order of their vtables.
#pragma once

#include "platform/com/COM.h"

// The forward declarations let IToDoPim name the collection and item interfaces before they are
// defined below.
struct IToDoCategories;
struct IToDos;
struct IToDo;

// Each STDMETHOD here is a vtable slot. Callers bind to slot positions, so inserting or reordering
// members changes what existing callers invoke.
struct IToDoPim : public IDispatch {
  SKARN_IID("AFD681C0-6F29-11D4-811E-00C04FA03755");
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_ToDoCategories)(IToDoCategories** ppCategories) PURE;
  STDMETHOD(get_CurrentCategory)(BSTR* pCategory) PURE;
  // The category name selects which records the returned collection holds. The implementation also
  // accepts the all-categories id here.
  STDMETHOD(get_ToDos)(BSTR Category, IToDos** ppToDos) PURE;
  STDMETHOD(get_SelectedToDos)(IToDos** ppToDos) PURE;
  STDMETHOD(AddToDo)(BSTR Category, BSTR Description, IToDo** ppToDo) PURE;
  STDMETHOD(GetToDoByKey)(LONG Key, IToDo** ppToDo) PURE;
  STDMETHOD(GetToDoByRecordId)(LONG RecordId, IToDo** ppToDo) PURE;
  STDMETHOD(CreateCategory)(BSTR Category) PURE;
};

struct IToDoCategories : public IDispatch {
  SKARN_IID("B1C66AE0-6F29-11D4-811E-00C04FA03755");
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_Pim)(IToDoPim** ppPim) PURE;
  STDMETHOD(get_Count)(LONG* pCount) PURE;
  // Item returns a category name as a BSTR, not an object, so category entries are plain strings.
  STDMETHOD(get_Item)(LONG Index, BSTR* pName) PURE;
};

struct IToDos : public IDispatch {
  SKARN_IID("B25577F8-6F29-11D4-811E-00C04FA03755");
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_Pim)(IToDoPim** ppPim) PURE;
  STDMETHOD(get_Count)(LONG* pCount) PURE;
  STDMETHOD(get_Item)(LONG Index, IToDo** ppToDo) PURE;
};

struct IToDo : public IDispatch {
  SKARN_IID("B21EA1E2-6F29-11D4-811E-00C04FA03755");
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_Pim)(IToDoPim** ppPim) PURE;
  STDMETHOD(get_Key)(LONG* pKey) PURE;
  STDMETHOD(get_Description)(BSTR* pText) PURE;
  STDMETHOD(put_Description)(BSTR Text) PURE;
  STDMETHOD(get_Priority)(LONG* pPriority) PURE;
  STDMETHOD(put_Priority)(LONG Priority) PURE;
  // DueDate counts seconds from 1 January 1970 and is kept at the start of its day. 0 means that
  // no due date is set.
  STDMETHOD(get_DueDate)(LONG* pDate) PURE;
  STDMETHOD(put_DueDate)(LONG Date) PURE;
  // DueDateVb carries the same due day as an automation DATE, a day count from 30 December 1899.
  // Here 0.0 means no due date.
  STDMETHOD(get_DueDateVb)(DATE* pDate) PURE;
  STDMETHOD(put_DueDateVb)(DATE Date) PURE;
  STDMETHOD(get_Completed)(LONG* pCompleted) PURE;
  STDMETHOD(put_Completed)(LONG Completed) PURE;
  STDMETHOD(get_Note)(BSTR* pText) PURE;
  STDMETHOD(put_Note)(BSTR Text) PURE;
  STDMETHOD(get_Category)(BSTR* pCategory) PURE;
  STDMETHOD(put_Category)(BSTR Category) PURE;
  STDMETHOD(get_RecordId)(LONG* pId) PURE;
  STDMETHOD(get_StatusFlags)(LONG* pFlags) PURE;
  STDMETHOD(get_Private)(LONG* pPrivate) PURE;
  STDMETHOD(put_Private)(LONG Private) PURE;
  // Archive must be 0 or 1: 1 archives the record and 0 marks it deleted.
  STDMETHOD(Delete)(LONG Archive) PURE;
};

// Class ids of the four implementation classes. The Pim id is also the source string that
// SetTodoAutomationErrorInfo reports.
inline constexpr CLSID CLSID_ToDoPim = skarn::com::MakeGuid("B2852700-6F29-11D4-811E-00C04FA03755");
inline constexpr CLSID CLSID_ToDoCategories = skarn::com::MakeGuid("B2B99ABC-6F29-11D4-811E-00C04FA03755");
inline constexpr CLSID CLSID_ToDos = skarn::com::MakeGuid("B318F8CC-6F29-11D4-811E-00C04FA03755");
inline constexpr CLSID CLSID_ToDo = skarn::com::MakeGuid("B2E949C4-6F29-11D4-811E-00C04FA03755");

const skarn::com::InterfaceDesc& DescribeIToDoPim();
const skarn::com::InterfaceDesc& DescribeIToDoCategories();
const skarn::com::InterfaceDesc& DescribeIToDos();
const skarn::com::InterfaceDesc& DescribeIToDo();
