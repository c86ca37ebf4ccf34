/*
 * Each Describe function builds, on its first call, the dispatch description of one automation
 * interface: for every member, its dispatch id, its script-visible name and the names of its
 * parameters, with the out value marked as Retval. The result is kept in a function-local static
 * and handed out by reference on every later call. A property's getter and setter share one
 * dispatch id, as Description does with 4. Method ids continue the same numbering, as AddToDo does
 * with 6.
 */
#include "tasklist/module/TodoInterfaces.h"

using skarn::com::InterfaceBuilder;
using skarn::com::Param;

const skarn::com::InterfaceDesc& DescribeIToDoPim() {
  using I = IToDoPim;
  // A function-local static is built once, even when first calls race, so every caller shares one
  // description.
  static const auto desc =
      InterfaceBuilder<I>("IToDoPim")
          .PropGet<&I::get_Application>(1, "Application", {Param::Retval("ppApplication")})
          .PropGet<&I::get_ToDoCategories>(2, "ToDoCategories", {Param::Retval("ppCategories")})
          .PropGet<&I::get_CurrentCategory>(3, "CurrentCategory", {Param::Retval("pCategory")})
          .PropGet<&I::get_ToDos>(4, "ToDos", {Param("Category"), Param::Retval("ppToDos")})
          .PropGet<&I::get_SelectedToDos>(5, "SelectedToDos", {Param::Retval("ppToDos")})
          .Method<&I::AddToDo>(6, "AddToDo",
                               {Param("Category"), Param("Description"), Param::Retval("ppToDo")})
          .Method<&I::GetToDoByKey>(7, "GetToDoByKey", {Param("Key"), Param::Retval("ppToDo")})
          .Method<&I::GetToDoByRecordId>(8, "GetToDoByRecordId", {Param("RecordId"), Param::Retval("ppToDo")})
          .Method<&I::CreateCategory>(9, "CreateCategory", {Param("Category")})
          .Build();
  // The reference stays valid for the program's lifetime because it names the static.
  return desc;
}

const skarn::com::InterfaceDesc& DescribeIToDoCategories() {
  using I = IToDoCategories;
  static const auto desc =
      InterfaceBuilder<I>("IToDoCategories")
          .PropGet<&I::get_Application>(1, "Application", {Param::Retval("ppApplication")})
          .PropGet<&I::get_Pim>(2, "Pim", {Param::Retval("ppPim")})
          .PropGet<&I::get_Count>(3, "Count", {Param::Retval("pCount")})
          .PropGet<&I::get_Item>(4, "Item", {Param("Index"), Param::Retval("pName")})
          .Build();
  return desc;
}

const skarn::com::InterfaceDesc& DescribeIToDos() {
  using I = IToDos;
  static const auto desc =
      InterfaceBuilder<I>("IToDos")
          .PropGet<&I::get_Application>(1, "Application", {Param::Retval("ppApplication")})
          .PropGet<&I::get_Pim>(2, "Pim", {Param::Retval("ppPim")})
          .PropGet<&I::get_Count>(3, "Count", {Param::Retval("pCount")})
          .PropGet<&I::get_Item>(4, "Item", {Param("Index"), Param::Retval("ppToDo")})
          .Build();
  return desc;
}

const skarn::com::InterfaceDesc& DescribeIToDo() {
  using I = IToDo;
  static const auto desc =
      InterfaceBuilder<I>("IToDo")
          .PropGet<&I::get_Application>(1, "Application", {Param::Retval("ppApplication")})
          .PropGet<&I::get_Pim>(2, "Pim", {Param::Retval("ppPim")})
          .PropGet<&I::get_Key>(3, "Key", {Param::Retval("pKey")})
          .PropGet<&I::get_Description>(4, "Description", {Param::Retval("pText")})
          .PropPut<&I::put_Description>(4, "Description", {Param("Text")})
          .PropGet<&I::get_Priority>(5, "Priority", {Param::Retval("pPriority")})
          .PropPut<&I::put_Priority>(5, "Priority", {Param("Priority")})
          .PropGet<&I::get_DueDate>(6, "DueDate", {Param::Retval("pDate")})
          .PropPut<&I::put_DueDate>(6, "DueDate", {Param("Date")})
          .PropGet<&I::get_DueDateVb>(7, "DueDateVb", {Param::Retval("pDate", VT_DATE)})
          .PropPut<&I::put_DueDateVb>(7, "DueDateVb", {Param("Date", VT_DATE)})
          .PropGet<&I::get_Completed>(8, "Completed", {Param::Retval("pCompleted")})
          .PropPut<&I::put_Completed>(8, "Completed", {Param("Completed")})
          .PropGet<&I::get_Note>(9, "Note", {Param::Retval("pText")})
          .PropPut<&I::put_Note>(9, "Note", {Param("Text")})
          .PropGet<&I::get_Category>(10, "Category", {Param::Retval("pCategory")})
          .PropPut<&I::put_Category>(10, "Category", {Param("Category")})
          .PropGet<&I::get_RecordId>(11, "RecordId", {Param::Retval("pId")})
          .PropGet<&I::get_StatusFlags>(12, "StatusFlags", {Param::Retval("pFlags")})
          .PropGet<&I::get_Private>(13, "Private", {Param::Retval("pPrivate")})
          .PropPut<&I::put_Private>(13, "Private", {Param("Private")})
          .Method<&I::Delete>(14, "Delete", {Param("Archive")})
          .Build();
  return desc;
}
