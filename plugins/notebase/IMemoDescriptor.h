// The memo record of the sync side: its schema "MemoDBSchema", its conversion to and from a sparse
// schema record, and the byte layout in which a memo travels as a desktop blob.
#pragma once

#include "agents/deskbase/IPimDescriptor.h"

class IConduitEngine;

class IMemoDescriptor : public IPimDescriptor {
 public:
  static constexpr unsigned long kTextColumn = 100;
  static constexpr unsigned long kTextMaxSize = 0xFFFE;
  static constexpr unsigned long kPrivateColumn = 51831;
  static constexpr unsigned long kBlobColumn = 51824;

  SmartPtr<CSchemaRecord> ConvertToSchema(CSchemaDefinition* schema) override;  // 0
  void ConvertFromSchema(CSchemaRecord* record) override;                       // 1
  virtual CString GetDescription() = 0;                                         // 6
  virtual int GetIsPrivate() = 0;                                               // 7
  virtual void SetDescription(const CString& description) = 0;                  // 8
  virtual void SetColor(unsigned int color) = 0;                                // 9
  virtual void SetIsPrivate(bool isPrivate) = 0;                                // 10
  virtual void SetMemoBlob(const SmartPtr<CBlobPrimitive>& blob) = 0;           // 11
  virtual SmartPtr<CBlobPrimitive> GetMemoBlob() = 0;                           // 12

  // "MemoDBSchema": text 100, bool 51831 and blob 51824, made by the engine.
  static SmartPtr<CSchemaDefinition> CreateSchema(IConduitEngine* engine);

 protected:
  IMemoDescriptor() = default;

  // The desktop memo blob: flags, 0, [privacy text NUL], description NUL, [categories NUL].
  unsigned int calulateRawSize();
  void fillBuffer(unsigned char* out);
  void extractFromBuffer(const unsigned char* in, unsigned int size);
};
