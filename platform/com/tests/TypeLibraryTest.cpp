/*
 * Registers a second type library built around the calculator's ICalc and reads it back through
 * ITypeLib and ITypeInfo. The tests check order, kinds, flags, counts, documentation strings and
 * enumeration constants. The library lists its two interfaces, then its two coclasses, then its
 * three enumerations, which the tests address as indexes 0 to 6. The fixture loads the library
 * before each test. Look sums up one entry, and Constants reads an enumeration's constants in
 * position order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/tests/TestObjects.h"

// A library shaped like the desktop's object model: a dual interface, a hidden dispinterface
// without members, a visible and a hidden coclass, and enumerations with and without an
// identifier.
namespace {

using skarn::com::BstrToUtf8;
using skarn::com::EnumDesc;

constexpr GUID kLibId = skarn::com::MakeGuid("7B2E3F40-6C8D-4F32-A01B-2D3E4F5A6B70");
// Identifies a dispinterface that has no members.
constexpr IID kUnusedIid = skarn::com::MakeGuid("7B2E3F41-6C8D-4F32-A01B-2D3E4F5A6B70");
constexpr CLSID kHiddenClsid = skarn::com::MakeGuid("7B2E3F42-6C8D-4F32-A01B-2D3E4F5A6B70");
constexpr GUID kLanguageGuid = skarn::com::MakeGuid("7B2E3F43-6C8D-4F32-A01B-2D3E4F5A6B70");

// Hidden sets TYPEFLAG_FHIDDEN, and with no members the interface reports zero functions.
const skarn::com::InterfaceDesc& UnusedDropTarget() {
  static const auto desc =
      skarn::com::DispInterfaceBuilder(kUnusedIid, "IPimDropTargetUnused").Hidden().Build();
  return desc;
}

// GUID_NULL means no identifier, so GetTypeInfoOfGuid cannot find this enumeration; its help
// string is empty.
const EnumDesc kPimIdentifiers{
    GUID_NULL,
    "EnumPimIdentifiers",
    "",
    {{"ePimAddressBook", 1}, {"ePimJotter", 2}, {"ePimAgendo", 4}, {"ePimToDo", 8}}};
// The only enumeration here with a non-empty help string, which GetDocumentation returns.
const EnumDesc kCreatorIds{
    GUID_NULL,
    "EnumCreatorIds",
    "four-character creator ids",
    {{"cidAddressBook", 0x61646472}, {"cidToDo", 0x746F646F}, {"cidNotePad", 0x6E706164}}};
// The trailing true makes the enumeration hidden, and kLanguageGuid lets it be found by
// identifier.
const EnumDesc kLanguage{
    kLanguageGuid, "EnumLanguage", "", {{"langEnglish", 0x10}, {"langJapanese", 0x1000}}, true};

// ICalc's description is the first interface in CalcTypeLib.
const skarn::com::InterfaceDesc& Calc() {
  return *CalcTypeLib().interfaces.front();
}

const skarn::com::TypeLibDesc& ModelLib() {
  // Every TYPEATTR of this library reports lcid 1033. Both coclasses use ICalc with no events
  // interface, so each lists one implemented type, and the trailing true hides OptionsObj.
  static const skarn::com::TypeLibDesc lib{
      kLibId,
      "ModelLib",
      1,
      0,
      1033,
      "Model 1.0 Type Library",
      {&Calc(), &UnusedDropTarget()},
      {{CLSID_Calc, "Calc", "Calc Class", &Calc(), nullptr},
       {kHiddenClsid, "OptionsObj", "Options Class", &Calc(), nullptr, true}},
      {&kPimIdentifiers, &kCreatorIds, &kLanguage}};
  return lib;
}

// Registered during static initialization so that SetUp can load it.
const skarn::com::TypeLibRegistration s_modelLib(ModelLib());

class TypeLibraryTest : public ::testing::Test {
 protected:
  // An ASSERT in SetUp stops the test before its body runs if the library is not found.
  void SetUp() override { ASSERT_EQ(LoadRegTypeLib(kLibId, 1, 0, 0, &lib_), S_OK); }

  // Kind, flags and counts of the index-th description, with its name.
  struct Seen {
    TYPEKIND kind;
    std::string name;
    WORD flags;
    WORD count;  // members, constants or interfaces by kind
    bool operator==(const Seen&) const = default;
  };
  Seen Look(UINT index) {
    Seen seen{};
    // The kind is filled in first, so if GetTypeInfo fails, Look returns with the remaining fields
    // zero.
    EXPECT_EQ(lib_->GetTypeInfoType(index, &seen.kind), S_OK);
    CComPtr<ITypeInfo> info;
    EXPECT_EQ(lib_->GetTypeInfo(index, &info), S_OK);
    if (!info) return seen;
    BSTR name = nullptr;
    // MEMBERID_NIL asks for the type's own name rather than a member's.
    EXPECT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
    seen.name = BstrToUtf8(name);
    SysFreeString(name);
    TYPEATTR* attr = nullptr;
    EXPECT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, seen.kind);
    // Every entry must carry the library's lcid, 1033.
    EXPECT_EQ(attr->lcid, 1033u);
    seen.flags = attr->wTypeFlags;
    // For example, EnumPimIdentifiers gives 4 from cVars and Calc gives 1 from cImplTypes.
    seen.count = seen.kind == TKIND_ENUM      ? attr->cVars
                 : seen.kind == TKIND_COCLASS ? attr->cImplTypes
                                              : attr->cFuncs;
    // The TYPEATTR goes back to the type info that handed it out.
    info->ReleaseTypeAttr(attr);
    return seen;
  }

  // The constants of an enumeration as its type information gives them.
  static std::vector<std::pair<std::string, LONG>> Constants(ITypeInfo* info) {
    std::vector<std::pair<std::string, LONG>> out;
    VARDESC* var = nullptr;
    // Reads until GetVarDesc fails. Each constant's memid must equal its position, so ids run 0,
    // 1, 2 and so on.
    for (UINT i = 0; info->GetVarDesc(i, &var) == S_OK; ++i) {
      EXPECT_EQ(var->memid, MEMBERID(i));
      EXPECT_EQ(var->varkind, VAR_CONST);
      EXPECT_EQ(var->lpvarValue->vt, VT_I4);
      BSTR name = nullptr;
      UINT got = 0;
      EXPECT_EQ(info->GetNames(var->memid, &name, 1, &got), S_OK);
      out.emplace_back(BstrToUtf8(name), var->lpvarValue->lVal);
      SysFreeString(name);
      info->ReleaseVarDesc(var);
    }
    // The failing call leaves var null.
    EXPECT_EQ(var, nullptr);
    return out;
  }

  CComPtr<ITypeLib> lib_;
};

}  // namespace

TEST_F(TypeLibraryTest, ListsInterfacesCoclassesAndEnumerationsWithTheirHiddenFlags) {
  // Two interfaces, two coclasses and three enumerations.
  ASSERT_EQ(lib_->GetTypeInfoCount(), 7u);
  // A dual interface carries all three of these flags.
  constexpr WORD kDual = TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;
  const Seen expected[] = {
      {TKIND_DISPATCH, "ICalc", kDual, WORD(Calc().members.size())},
      {TKIND_DISPATCH, "IPimDropTargetUnused", TYPEFLAG_FDISPATCHABLE | TYPEFLAG_FHIDDEN, 0},
      {TKIND_COCLASS, "Calc", 0, 1},
      {TKIND_COCLASS, "OptionsObj", TYPEFLAG_FHIDDEN, 1},
      {TKIND_ENUM, "EnumPimIdentifiers", 0, 4},
      {TKIND_ENUM, "EnumCreatorIds", 0, 3},
      {TKIND_ENUM, "EnumLanguage", TYPEFLAG_FHIDDEN, 2},
  };
  for (UINT i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Look(i), expected[i]);
  }
  TYPEKIND kind{};
  CComPtr<ITypeInfo> none;
  // Index 7 is one past the last entry.
  EXPECT_EQ(lib_->GetTypeInfoType(7, &kind), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(lib_->GetTypeInfo(7, &none), TYPE_E_ELEMENTNOTFOUND);

  BSTR name = nullptr, help = nullptr;
  // Index -1 asks for the library's own name and help string.
  ASSERT_EQ(lib_->GetDocumentation(-1, &name, &help, nullptr, nullptr), S_OK);
  EXPECT_EQ(BstrToUtf8(name), "ModelLib");
  EXPECT_EQ(BstrToUtf8(help), "Model 1.0 Type Library");
  SysFreeString(name);
  SysFreeString(help);
  // Index 5 is EnumCreatorIds.
  ASSERT_EQ(lib_->GetDocumentation(5, &name, &help, nullptr, nullptr), S_OK);
  EXPECT_EQ(BstrToUtf8(name), "EnumCreatorIds");
  EXPECT_EQ(BstrToUtf8(help), "four-character creator ids");
  SysFreeString(name);
  SysFreeString(help);
}

TEST_F(TypeLibraryTest, EnumerationsGiveTheirConstantsByPositionAndName) {
  CComPtr<ITypeInfo> pims;
  ASSERT_EQ(lib_->GetTypeInfo(4, &pims), S_OK);
  using List = std::vector<std::pair<std::string, LONG>>;
  EXPECT_EQ(Constants(pims),
            (List{{"ePimAddressBook", 1}, {"ePimJotter", 2}, {"ePimAgendo", 4}, {"ePimToDo", 8}}));
  // Name lookup on an enumeration ignores case and returns the constant's position: EPIMTODO is
  // the fourth constant, id 3.
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"EPIMTODO")};
  MEMBERID id = MEMBERID_NIL;
  EXPECT_EQ(pims->GetIDsOfNames(names, 1, &id), S_OK);
  EXPECT_EQ(id, 3);
  names[0] = const_cast<LPOLESTR>(u"ePimExpense");
  EXPECT_EQ(pims->GetIDsOfNames(names, 1, &id), DISP_E_UNKNOWNNAME);
  // Positions run from 0 to 3, so 4 is not found.
  EXPECT_EQ(pims->GetDocumentation(4, nullptr, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(pims->GetDescription(), nullptr) << "no interface to marshal";

  // Only an enumeration with an identifier is found by it; the GUID_NULL of the others is not.
  CComPtr<ITypeInfo> language;
  ASSERT_EQ(lib_->GetTypeInfoOfGuid(kLanguageGuid, &language), S_OK);
  EXPECT_EQ(Constants(language), (List{{"langEnglish", 0x10}, {"langJapanese", 0x1000}}));
  CComPtr<ITypeInfo> none;
  EXPECT_EQ(lib_->GetTypeInfoOfGuid(GUID_NULL, &none), TYPE_E_ELEMENTNOTFOUND);
  CComPtr<ITypeInfo> hiddenClass;
  ASSERT_EQ(lib_->GetTypeInfoOfGuid(kHiddenClsid, &hiddenClass), S_OK);
  VARDESC* var = nullptr;
  // A coclass has no variables, so index 0 is not found.
  EXPECT_EQ(hiddenClass->GetVarDesc(0, &var), TYPE_E_ELEMENTNOTFOUND);

  // Find on the description itself also ignores case.
  const auto* cid = kCreatorIds.Find("CIDTODO");
  ASSERT_NE(cid, nullptr);
  EXPECT_EQ(cid->value, 0x746F646F);
  EXPECT_EQ(kCreatorIds.Find("cidExpense"), nullptr);
}
