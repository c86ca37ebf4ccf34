// The engine facade: almost every operation forwards to a factory of the engine's factory set or
// to a method of an object passed in. Derived engines (the agent framework's) may override any
// slot; slots that use another slot call it virtually.
#pragma once

#include <memory>

#include "ferrot/CSyncFactorySet.h"
#include "ferrot/IFerrotEngine.h"

// Implements every slot of IFerrotEngine in one concrete engine that owns a single CSyncFactorySet
// through a unique_ptr. Each public slot is marked override, so the compiler rejects any signature
// that drifts from the interface. The datum and set factories that no slot hands out are reachable
// only through the protected getters. FactorySet gives derived engines read-only access to the
// whole set. The engine cannot be copied, so each engine keeps its own set for its whole life.
class CDateDatumFactory;

// IFerrotEngine is a virtual base here. A derived engine that also reaches it through a second
// base therefore still holds one interface subobject and, through it, one CRefCount.
class CFerrotEngine : public virtual IFerrotEngine {
 public:
  CFerrotEngine();
  ~CFerrotEngine() override;
  CFerrotEngine(const CFerrotEngine&) = delete;
  CFerrotEngine& operator=(const CFerrotEngine&) = delete;

  SmartPtr<CDataSource> CreateDataSource(CDataSourceId* id) override;
  // The two-number forms here and in CreateSyncSite take plain unsigned ints, so arguments of a
  // wider type narrow silently.
  SmartPtr<CDataSource> CreateDataSource(unsigned int lo, unsigned int hi) override;
  SmartPtr<CSyncClock> CreateSyncClock(CDataSource* source, unsigned int counter) override;
  SmartPtr<CPedigree> CreatePedigree(CPedigree* a, CPedigree* b) override;
  SmartPtr<CPedigree> CreatePedigree(CPedigree* pedigree, CSyncClock* clock) override;
  SmartPtr<CPedigree> CreatePedigree(CSyncClock* clock) override;
  SmartPtr<CPedigree> CreatePedigree() override;
  SmartPtr<CSyncIdentity> CreateSyncIdentity(CSyncIdentity* a, CSyncIdentity* b) override;
  SmartPtr<CSyncIdentity> CreateSyncIdentity(const unsigned char* a, ULONG na, const unsigned char* b,
                                             ULONG nb, const unsigned char* c, ULONG nc) override;
  SmartPtr<CSyncIdentity> CreateSyncIdentity(const unsigned char* a, ULONG na, const unsigned char* b,
                                             ULONG nb) override;
  SmartPtr<CSyncIdentity> CreateSyncIdentity(const unsigned char* a, ULONG na) override;
  SmartPtr<CSyncIdentity> CreateSyncIdentity(CBlob* a, CBlob* b, CBlob* c) override;
  SmartPtr<CSyncIdentity> CreateSyncIdentity(CBlob* a, CBlob* b) override;
  SmartPtr<CSyncIdentity> CreateSyncIdentity(CBlob* a) override;
  SmartPtr<CSyncIdentity> CreateSyncIdentity(CSyncId* id) override;
  // The reference form can never receive null, unlike the pointer forms around it. The byte form
  // counts its length in int, not in the ULONG that CreateSyncIdentity uses.
  SmartPtr<CBlobData> CreateBlob(const CBlob& blob) override;
  SmartPtr<CBlobData> CreateBlob(const unsigned char* bytes, int length) override;
  SmartPtr<IDatum> CreateBlobDatum(CBlob* blob) override;
  SmartPtr<CDatumBlob> MakeDatumBlob(CBlob* blob) override;
  SmartPtr<IDatum> MakeIDatum(CBlob* blob) override;
  // This is the only factory getter that is also an interface slot, so it alone is public and can
  // be overridden.
  SmartPtr<CDatumBlobFactory> GetDatumBlobFactory() override;
  SmartPtr<CSyncVariant> CreateSyncVariant(CPedigree* pedigree, IDatum* datum) override;
  SmartPtr<CSyncVariant> CreateVoidSyncVariant(CPedigree* pedigree) override;
  SmartPtr<CSyncoid> CreateSyncoid(CSyncSite* site, IDatum* datum) override;
  SmartPtr<CSyncoid> CreateSyncoid(CSyncoid* syncoid, CSyncVariant* variant) override;
  SmartPtr<CSyncoid> CreateSyncoid(CSyncIdentity* identity, CSyncVariant* variant, bool deleted) override;
  SmartPtr<CSyncoid> CreateSyncoid(CSyncIdentity* identity, bool deleted) override;
  SmartPtr<CSyncoidSet> CreateSyncoidSet() override;
  void AddSyncoid(CSyncoidSet* set, CSyncoid* syncoid) override;
  SmartPtr<CSyncUpdate> CreateSyncUpdate(CSyncoidSet* set, CPedigree* a, CPedigree* b) override;
  SmartPtr<CSyncUpdate> CreateSyncUpdate(CSyncoidSet* set, CPedigree* pedigree) override;
  SmartPtr<CSyncUpdate> CreateSyncUpdate(CPedigree* pedigree) override;
  SmartPtr<CSyncUpdate> CreateSyncUpdate() override;
  SmartPtr<CSyncUpdate> Query(CSyncSite* site, CPedigree* pedigree) override;
  SmartPtr<CSyncUpdate> Query(CSyncUpdate* update, CPedigree* pedigree) override;
  void Update(CSyncSite* site, CSyncUpdate* update) override;
  void Update(CSyncUpdate* a, CSyncUpdate* b) override;
  SmartPtr<CSyncSite> CreateSyncSite(unsigned int lo, unsigned int hi) override;
  SmartPtr<CSyncoid> UpdateSyncItem(CSyncSite* site, CSyncIdentity* identity, CPedigree* pedigree,
                                    IDatum* datum) override;
  SmartPtr<CQueryList> CreateQueryList() override;
  SmartPtr<CReportList> CreateReportList() override;
  SmartPtr<CDataSetIdentifier> CreateDataSetIdentifier(unsigned int number) override;
  SmartPtr<CQueryElement> CreateQueryElement(CPedigree* pedigree) override;
  SmartPtr<CSyncUpdate> LoadUpdate(const std::string& path) override;
  bool SaveUpdate(CSyncUpdate* update, const std::string& path) override;
  SmartPtr<CSyncSite> LoadSite(const std::string& path) override;
  bool SaveSite(CSyncSite* site, const std::string& path) override;

 protected:
  // None of these getters is virtual. A derived engine that declares one with the same name hides
  // it instead of overriding it, and calls made inside CFerrotEngine still reach this version.
  SmartPtr<CDateDatumFactory> GetDateDatumFactory();
  SmartPtr<CTimeDatumFactory> GetTimeDatumFactory();
  SmartPtr<CInt16DatumFactory> GetInt16DatumFactory();
  SmartPtr<CUInt8DatumFactory> GetUInt8DatumFactory();
  SmartPtr<CInt8DatumFactory> GetInt8DatumFactory();
  SmartPtr<CBoolDatumFactory> GetBoolDatumFactory();
  SmartPtr<CVectorDatumFactory> GetVectorDatumFactory();
  SmartPtr<CDateTimeDatumFactory> GetDateTimeDatumFactory();
  SmartPtr<CFloatDatumFactory> GetFloatDatumFactory();
  SmartPtr<CCharDatumFactory> GetCharDatumFactory();
  SmartPtr<CInt64DatumFactory> GetInt64DatumFactory();
  SmartPtr<CInt32DatumFactory> GetInt32DatumFactory();
  SmartPtr<CUInt16DatumFactory> GetUInt16DatumFactory();
  SmartPtr<CUInt32DatumFactory> GetUInt32DatumFactory();
  SmartPtr<CUInt64DatumFactory> GetUInt64DatumFactory();
  SmartPtr<CSyncoidSetFactory> GetSyncoidSetFactory();
  SmartPtr<CSyncUpdateFactory> GetSyncUpdateFactory();
  // Dereferences set without a check, so it needs the set to exist. The reference stays valid only
  // while this engine lives, and because it is const it reaches only the set's const getters,
  // which are all of them.
  const CSyncFactorySet& FactorySet() const { return *set; }

 private:
  // Owned by this engine alone and destroyed with it.
  std::unique_ptr<CSyncFactorySet> set;
};
