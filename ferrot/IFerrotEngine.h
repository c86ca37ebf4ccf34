// The sync-engine facade: the one interface through which the plug-ins and the agent framework
// make and combine the objects of a synchronisation. The slot order is a contract with the
// libraries that derive from or call it.
#pragma once

#include <string>

#include "objmodel/CRefCount.h"
#include "platform/base/WinTypes.h"
#include "objmodel/SmartPtr.h"

// Every type below is passed or returned only by pointer, reference or SmartPtr, so declarations
// are enough here. A caller that uses a returned object includes its header, as Ferrot.h does for
// CDataSourceId.
class CBlob;
class CBlobData;
class CDataSource;
class CDataSourceId;
class CDatumBlob;
class CDatumBlobFactory;
class CPedigree;
class CQueryElement;
class CQueryList;
class CReportList;
class CDataSetIdentifier;
class CSyncClock;
class CSyncId;
class CSyncIdentity;
class CSyncSite;
class CSyncUpdate;
class CSyncVariant;
class CSyncoid;
class CSyncoidSet;
class IDatum;

// CRefCount is a virtual base, so an engine reached through several interfaces keeps one reference
// count.
class IFerrotEngine : public virtual CRefCount {
 public:
  // The trailing numbers count the slots in declaration order from 0, so inserting a slot above
  // another shifts every later number.
  virtual SmartPtr<CDataSource> CreateDataSource(CDataSourceId* id) = 0;                        // 0
  virtual SmartPtr<CDataSource> CreateDataSource(unsigned int lo, unsigned int hi) = 0;         // 1
  virtual SmartPtr<CSyncClock> CreateSyncClock(CDataSource* source, unsigned int counter) = 0;  // 2
  // Overloads are chosen by argument type. CreatePedigree(p, nullptr) matches both two-argument
  // forms and does not compile, so a null clock or pedigree must be cast to its type.
  virtual SmartPtr<CPedigree> CreatePedigree(CPedigree* a, CPedigree* b) = 0;                   // 3
  virtual SmartPtr<CPedigree> CreatePedigree(CPedigree* pedigree, CSyncClock* clock) = 0;       // 4
  virtual SmartPtr<CPedigree> CreatePedigree(CSyncClock* clock) = 0;                            // 5
  virtual SmartPtr<CPedigree> CreatePedigree() = 0;                                             // 6
  virtual SmartPtr<CSyncIdentity> CreateSyncIdentity(CSyncIdentity* a, CSyncIdentity* b) = 0;   // 7
  // The raw-byte forms count each part in ULONG, while CreateBlob below counts in int.
  virtual SmartPtr<CSyncIdentity> CreateSyncIdentity(const unsigned char* a, ULONG na, const unsigned char* b,
                                                     ULONG nb, const unsigned char* c, ULONG nc) = 0;  // 8
  virtual SmartPtr<CSyncIdentity> CreateSyncIdentity(const unsigned char* a, ULONG na, const unsigned char* b,
                                                     ULONG nb) = 0;                          // 9
  virtual SmartPtr<CSyncIdentity> CreateSyncIdentity(const unsigned char* a, ULONG na) = 0;  // 10
  virtual SmartPtr<CSyncIdentity> CreateSyncIdentity(CBlob* a, CBlob* b, CBlob* c) = 0;      // 11
  virtual SmartPtr<CSyncIdentity> CreateSyncIdentity(CBlob* a, CBlob* b) = 0;                // 12
  // Passing nullptr to a one-argument form is ambiguous between CBlob* and CSyncId*, so it must be
  // cast.
  virtual SmartPtr<CSyncIdentity> CreateSyncIdentity(CBlob* a) = 0;                          // 13
  virtual SmartPtr<CSyncIdentity> CreateSyncIdentity(CSyncId* id) = 0;                       // 14
  // Taken by reference, so this form can never be handed a null blob.
  virtual SmartPtr<CBlobData> CreateBlob(const CBlob& blob) = 0;                             // 15
  virtual SmartPtr<CBlobData> CreateBlob(const unsigned char* bytes, int length) = 0;        // 16
  virtual SmartPtr<IDatum> CreateBlobDatum(CBlob* blob) = 0;                                 // 17
  virtual SmartPtr<CDatumBlob> MakeDatumBlob(CBlob* blob) = 0;                               // 18
  virtual SmartPtr<IDatum> MakeIDatum(CBlob* blob) = 0;                                      // 19
  virtual SmartPtr<CDatumBlobFactory> GetDatumBlobFactory() = 0;                             // 20
  virtual SmartPtr<CSyncVariant> CreateSyncVariant(CPedigree* pedigree, IDatum* datum) = 0;  // 21
  virtual SmartPtr<CSyncVariant> CreateVoidSyncVariant(CPedigree* pedigree) = 0;             // 22
  virtual SmartPtr<CSyncoid> CreateSyncoid(CSyncSite* site, IDatum* datum) = 0;              // 23
  virtual SmartPtr<CSyncoid> CreateSyncoid(CSyncoid* syncoid, CSyncVariant* variant) = 0;    // 24
  virtual SmartPtr<CSyncoid> CreateSyncoid(CSyncIdentity* identity, CSyncVariant* variant,
                                           bool deleted) = 0;                                        // 25
  // A pointer argument converts implicitly to bool. A call that means the three-argument form but
  // leaves out the flag can still compile against this one, taking deleted as true for any
  // non-null pointer.
  virtual SmartPtr<CSyncoid> CreateSyncoid(CSyncIdentity* identity, bool deleted) = 0;               // 26
  virtual SmartPtr<CSyncoidSet> CreateSyncoidSet() = 0;                                              // 27
  virtual void AddSyncoid(CSyncoidSet* set, CSyncoid* syncoid) = 0;                                  // 28
  virtual SmartPtr<CSyncUpdate> CreateSyncUpdate(CSyncoidSet* set, CPedigree* a, CPedigree* b) = 0;  // 29
  virtual SmartPtr<CSyncUpdate> CreateSyncUpdate(CSyncoidSet* set, CPedigree* pedigree) = 0;         // 30
  virtual SmartPtr<CSyncUpdate> CreateSyncUpdate(CPedigree* pedigree) = 0;                           // 31
  virtual SmartPtr<CSyncUpdate> CreateSyncUpdate() = 0;                                              // 32
  // Query and Update each have a site form and an update form, and the type of the first argument
  // picks which one runs.
  virtual SmartPtr<CSyncUpdate> Query(CSyncSite* site, CPedigree* pedigree) = 0;                     // 33
  virtual SmartPtr<CSyncUpdate> Query(CSyncUpdate* update, CPedigree* pedigree) = 0;                 // 34
  virtual void Update(CSyncSite* site, CSyncUpdate* update) = 0;                                     // 35
  virtual void Update(CSyncUpdate* a, CSyncUpdate* b) = 0;                                           // 36
  virtual SmartPtr<CSyncSite> CreateSyncSite(unsigned int lo, unsigned int hi) = 0;                  // 37
  virtual SmartPtr<CSyncoid> UpdateSyncItem(CSyncSite* site, CSyncIdentity* identity, CPedigree* pedigree,
                                            IDatum* datum) = 0;                           // 38
  virtual SmartPtr<CQueryList> CreateQueryList() = 0;                                     // 39
  virtual SmartPtr<CReportList> CreateReportList() = 0;                                   // 40
  virtual SmartPtr<CDataSetIdentifier> CreateDataSetIdentifier(unsigned int number) = 0;  // 41
  virtual SmartPtr<CQueryElement> CreateQueryElement(CPedigree* pedigree) = 0;            // 42
  // Null when the file is missing, empty, damaged or holds another kind of object.
  virtual SmartPtr<CSyncUpdate> LoadUpdate(const std::string& path) = 0;  // 43
  // True when the whole update reached the file; a failed save leaves the old file as it was.
  virtual bool SaveUpdate(CSyncUpdate* update, const std::string& path) = 0;  // 44
  virtual SmartPtr<CSyncSite> LoadSite(const std::string& path) = 0;          // 45
  virtual bool SaveSite(CSyncSite* site, const std::string& path) = 0;        // 46

 protected:
  // Only a derived class's constructor can call this. With every slot pure, no IFerrotEngine
  // exists except as the base of a complete engine.
  IFerrotEngine() = default;
};
