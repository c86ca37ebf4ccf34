// One memo: text, categories, colour, privacy and the blob of the columns it does not know.
#pragma once

#include "plugins/notebase/IMemoDescriptor.h"

class CMemoDescriptor : public IMemoDescriptor {
 public:
  CMemoDescriptor();
  // Filled from the datum when it is a schema record.
  explicit CMemoDescriptor(IDatum* datum);
  // Copies the values; the blob is a copy of the source's bytes, not shared.
  explicit CMemoDescriptor(SmartPtr<CMemoDescriptor> source);

  CString GetCategories() override { return categories; }
  void SetCategories(const CString& text) override { categories = text; }
  CString GetDescription() override { return description; }
  int GetIsPrivate() override { return isPrivate ? 1 : 0; }
  void SetDescription(const CString& text) override { description = text; }
  void SetColor(unsigned int value) override { color = value; }
  void SetIsPrivate(bool value) override { isPrivate = value; }
  void SetMemoBlob(const SmartPtr<CBlobPrimitive>& blob) override { memoBlob = blob; }
  SmartPtr<CBlobPrimitive> GetMemoBlob() override { return memoBlob; }

  unsigned int GetColor() const { return color; }

  // The desktop blob codec, for the memo agents and tests.
  using IMemoDescriptor::calulateRawSize;
  using IMemoDescriptor::extractFromBuffer;
  using IMemoDescriptor::fillBuffer;

 private:
  CString description;
  CString categories;
  unsigned int color = 3;
  bool isPrivate = false;
  SmartPtr<CBlobPrimitive> memoBlob;
};
