/*
 * Builds the dispatch descriptions of the two add-in interfaces and the type library that holds
 * them. Each description names the interface and lists its methods with dispatch ids numbered from
 * 1, together with their parameter names. AddinInterfacesLib gathers both descriptions by pointer
 * into one library description.
 */
#include "deskapp/AddinInterfaces.h"

namespace {

using skarn::com::InterfaceBuilder;
using skarn::com::Param;

// The description is a function-local static, built once on the first call. The reference it
// returns stays valid for the rest of the program.
const skarn::com::InterfaceDesc& DescribeIDesktopAddin() {
  static const auto desc =
      InterfaceBuilder<IDesktopAddin>("IDesktopAddin")
          .Method<&IDesktopAddin::OnInitialize>(1, "OnInitialize",
                                                {Param("pUnk"), Param("dwCookie"), Param("dwDesktopVersion"),
                                                 Param("lParam"), Param("pbSuccess")})
          .Method<&IDesktopAddin::OnUninitialize>(2, "OnUninitialize")
          .Method<&IDesktopAddin::GetFrameworkVersion>(3, "GetFrameworkVersion", {Param("plVersion")})
          .Method<&IDesktopAddin::ShowAboutBox>(4, "ShowAboutBox", {Param("hWndParent")})
          .Method<&IDesktopAddin::ShowProperties>(5, "ShowProperties", {Param("hWndParent")})
          .Build();
  return desc;
}

const skarn::com::InterfaceDesc& DescribeIDesktopCommand() {
  static const auto desc = InterfaceBuilder<IDesktopCommand>("IDesktopCommand")
                               .Method<&IDesktopCommand::OnCommand>(1, "OnCommand")
                               .Build();
  return desc;
}

}  // namespace

const skarn::com::TypeLibDesc& AddinInterfacesLib() {
  // The library stores pointers into the two function-local statics, so those pointers remain
  // valid as long as the library does.
  static const skarn::com::TypeLibDesc lib{LIBID_AddinInterfacesLib,
                                           "AddinInterfacesLib",
                                           1,
                                           0,
                                           0,
                                           "Desktop add-in interfaces",
                                           {&DescribeIDesktopAddin(), &DescribeIDesktopCommand()}};
  return lib;
}
