// Holders reach a datum creator without owning the factories: CIDatumCreatorHolder forwards every
// conversion to the creator its subclass names (slot 19); CDatumCreatorHolder holds one itself.
#pragma once

#include "schemakit/IDatumCreatorBase.h"

class CIDatumCreatorHolder : public IDatumCreatorBase {
 public:
  SmartPtr<IDatum> BlobToIDatum(CBlob* blob) override;
  SmartPtr<IDatum> DateToIDatum(unsigned short date) override;
  SmartPtr<IDatum> TimeToIDatum(unsigned int time) override;
  SmartPtr<IDatum> BoolToIDatum(bool value) override;
  SmartPtr<IDatum> Int16ToIDatum(short value) override;
  SmartPtr<IDatum> Int8ToIDatum(signed char value) override;
  SmartPtr<IDatum> UInt8ToIDatum(unsigned char value) override;
  SmartPtr<CVectorDatum> CreateVector(bool keepOrder) override;
  SmartPtr<IDatum> DateTimeToIDatum(unsigned int dateTime) override;
  SmartPtr<IDatum> FloatToIDatum(float value) override;
  SmartPtr<IDatum> CharToIDatum(char value) override;
  SmartPtr<IDatum> Int64ToIDatum(int64_t value) override;
  SmartPtr<IDatum> Int32ToIDatum(int value) override;
  SmartPtr<IDatum> UInt16ToIDatum(unsigned short value) override;
  SmartPtr<IDatum> UInt32ToIDatum(unsigned int value) override;
  SmartPtr<IDatum> UInt64ToIDatum(uint64_t value) override;

  // The creator every conversion goes to.
  virtual SmartPtr<IDatumCreatorBase> GetIDatumCreator() = 0;

 protected:
  CIDatumCreatorHolder() = default;
};

class CDatumCreatorHolder : public CIDatumCreatorHolder {
 public:
  SmartPtr<IDatumCreatorBase> GetIDatumCreator() override;

 protected:
  explicit CDatumCreatorHolder(IDatumCreator* creator) : creator(creator) {}
  // Replaces the held creator (the new one is counted before the old one is released).
  void SetHeldCreator(IDatumCreator* newCreator) { creator = newCreator; }
  SmartPtr<IDatumCreator>& HeldCreator() { return creator; }

 private:
  SmartPtr<IDatumCreator> creator;
};
