// The Users collection and the User object of the desktop's object model: the names of the user
// list, copied when the object is made (the collection does not follow later changes).
#pragma once

#include <vector>

#include "deskapp/DesktopInterfaces.h"
#include "deskapp/TuvoDesktopTypeLibrary.h"
#include "platform/base/Base.h"
#include "platform/com/Atl.h"

class CUserMgr;

class CUserObj : public CComObjectRootEx<CComSingleThreadModel>,
                 public IDispatchImpl<IUser, &IUser::kIID, &LIBID_TuvoDesktop>,
                 public ISupportErrorInfoImpl<&IUser::kIID> {
 public:
  BEGIN_COM_MAP(CUserObj)
  COM_INTERFACE_ENTRY(IUser)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  static HRESULT Create(const CString& name, IUser** out);

  STDMETHOD(get_Application)(IDispatch** ppApplication) override;
  STDMETHOD(get_Name)(BSTR* pName) override;

 private:
  CString m_strName;
};

class CUsersObj : public CComObjectRootEx<CComSingleThreadModel>,
                  public IDispatchImpl<IUsers, &IUsers::kIID, &LIBID_TuvoDesktop>,
                  public ISupportErrorInfoImpl<&IUsers::kIID> {
 public:
  BEGIN_COM_MAP(CUsersObj)
  COM_INTERFACE_ENTRY(IUsers)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  // The names of the user manager's users, first to last (none without a manager).
  static HRESULT Create(CUserMgr* users, IUsers** out);

  STDMETHOD(get_Application)(IDispatch** ppApplication) override;
  STDMETHOD(get_Count)(LONG* pCount) override;
  STDMETHOD(get_Item)(LONG Index, IUser** ppUser) override;

 private:
  std::vector<CString> m_names;
};
