// Stand-in for the outside task library (TaskBase): the To Do descriptor and its schema
// "ToDoDBSchema". Due dates are the handheld's packed dates (0xFFFF: none).
#pragma once

#include "agents/deskbase/IPimDescriptor.h"

class IConduitEngine;

// Holds the column IDs that both the schema and the conversions use; a column added here also
// needs an entry in CreateSchema and in both conversions.
class IToDoDescriptor : public IPimDescriptor {
 public:
  static constexpr unsigned long kDescriptionColumn = 200;
  static constexpr unsigned long kNoteColumn = 201;
  static constexpr unsigned long kDueDateColumn = 202;
  static constexpr unsigned long kPriorityColumn = 203;
  static constexpr unsigned long kCompleteColumn = 204;
  static constexpr unsigned long kPrivateColumn = 51831;
  static constexpr unsigned long kBlobColumn = 51824;

  static SmartPtr<CSchemaDefinition> CreateSchema(IConduitEngine* engine);

 protected:
  // Protected, so only derived descriptors are constructed.
  IToDoDescriptor() = default;
};

// One To Do item in memory. The completion date and the color are never written to or read from
// the schema record, so they exist only in the descriptor.
class CToDoDescriptor : public IToDoDescriptor {
 public:
  CToDoDescriptor();
  // Filled from the datum when it is a schema record.
  explicit CToDoDescriptor(IDatum* datum);

  SmartPtr<CSchemaRecord> ConvertToSchema(CSchemaDefinition* schema) override;       // 0
  void ConvertFromSchema(CSchemaRecord* record) override;                            // 1
  CString GetCategories() override { return categories; }                            // 4
  void SetCategories(const CString& value) override { categories = value; }          // 5
  // The handheld's packed date, or 0xFFFF when there is no due date.
  virtual unsigned short GetDueDate() { return dueDate; }                            // 6
  virtual CString GetDescription() { return description; }                           // 7
  // The flags are held as bools but returned as 1 or 0.
  virtual int GetIsPrivate() { return isPrivate ? 1 : 0; }                           // 8
  virtual int GetIsComplete() { return isComplete ? 1 : 0; }                         // 9
  virtual unsigned short GetCompleteDate() { return completeDate; }                  // 10
  virtual int GetPriority() { return priority; }                                     // 11
  virtual void SetCompleteDate(unsigned short value) { completeDate = value; }       // 12
  virtual unsigned int GetColor() { return color; }                                  // 13
  virtual void SetColor(unsigned int value) { color = value; }                       // 14
  virtual CString GetNote() { return note; }                                         // 15
  // Returns the descriptor's blob pointer, not a new blob, so changes made through it show up in
  // the next ConvertToSchema.
  virtual SmartPtr<CBlobPrimitive> GetToDoBlob() { return blob; }                    // 16
  virtual void SetIsPrivate(bool value) { isPrivate = value; }                       // 17
  virtual void SetDescription(const CString& value) { description = value; }         // 18
  virtual void SetNote(const CString& value) { note = value; }                       // 19
  virtual void SetIsComplete(bool value) { isComplete = value; }                     // 20
  // Writes the same 0xFFFF marker that a new descriptor starts with.
  virtual void ClearDueDate() { dueDate = 0xFFFF; }                                  // 21
  virtual void SetDueDate(unsigned short value) { dueDate = value; }                 // 22
  virtual void SetPriority(int value) { priority = value; }                          // 23
  virtual void SetToDoBlob(const SmartPtr<CBlobPrimitive>& value) { blob = value; }  // 24

 private:
  CString description;
  CString note;
  CString categories;
  // 0xFFFF means no due date, both here and after a round trip through the record.
  unsigned short dueDate = 0xFFFF;
  unsigned short completeDate = 0xFFFF;
  // A new descriptor starts at priority 1; ConvertFromSchema overwrites this with the stored
  // value.
  int priority = 1;
  bool isComplete = false;
  bool isPrivate = false;
  unsigned int color = 0;
  SmartPtr<CBlobPrimitive> blob;
};
