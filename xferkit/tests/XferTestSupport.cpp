/*
 * Registers the host's strings for the dialogs and gives the tests small helpers. Files are
 * written and read by Windows-form path, mapped to the local path. Address and memo records are
 * built from plain structs and read back into them. Rows of a list box are located on screen, and
 * windows are rendered to PNG files. Data reaches a table through addAddress or addMemo and comes
 * back through addresses or memos, which both leave status out.
 */
#include "testing/TestOutput.h"
#include "xferkit/tests/XferTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/AtomicFile.h"
#include "platform/base/PathMap.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/ui/Headless.h"

namespace {

// The host's strings the import/export dialogs use (labels of the default maps, the record label,
// the name of an unknown category).
constexpr skarn::res::String kHostStrings[] = {
    {192, "Last Name"}, {193, "First Name"}, {194, "Title"},    {195, "Company"},     {196, "Phone 1"},
    {197, "Phone 2"},   {198, "Phone 3"},    {199, "Phone 4"},  {303, "Phone 5"},     {201, "Address"},
    {202, "City"},      {203, "State"},      {204, "Zip Code"}, {205, "Country"},     {206, "Note"},
    {207, "Custom 1"},  {208, "Custom 2"},   {209, "Custom 3"}, {210, "Custom 4"},    {211, "Private"},
    {200, "Category"},  {217, "Memo"},       {279, "Unfiled"},  {314, "Record "},     {355, "Province"},
    {356, "Postcode"},  {357, "Town"},       {358, "County"},   {359, "Postal Code"},
};
// This table is passed to SKARN_RESOURCES below so that these ids resolve to the host's strings.
constexpr skarn::res::Table kHostTable{kHostStrings, {}};

}  // namespace

SKARN_RESOURCES(kHostTable)

namespace xfertest {

namespace {

// The archived flag is set through its own bit, and any other bits are OR'ed into the current
// status. Bits are only added, never cleared, and a status of 0 changes nothing.
void setStatus(CBaseRecord& r, int status) {
  if (status & TD_STATUS_ARCHIVED) r.SetArchiveBit(TRUE);
  if (status & ~TD_STATUS_ARCHIVED) r.SetStatus(r.GetStatus() | (status & ~TD_STATUS_ARCHIVED));
}

}  // namespace

void prepareForHost() {
  // A function-local static is built on the first call only and kept to program end, so later
  // calls do nothing.
  static CWinApp application("Skarn Desktop");
}

CString writeFile(const char* path, const std::string& bytes) {
  // Parent folders are made before the atomic write; the caller gets back the Windows-form path
  // the code under test expects.
  const auto linux = skarn::PathMap::toLinux(path);
  std::filesystem::create_directories(std::filesystem::path(linux).parent_path());
  skarn::AtomicFile::write(linux, bytes);
  return path;
}

std::string readFile(const char* path) {
  // A file that cannot be opened yields no bytes.
  std::ifstream in(skarn::PathMap::toLinux(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool fileExists(const char* path) {
  return std::filesystem::exists(skarn::PathMap::toLinux(path));
}

void addAddress(CAddressTable& table, const Address& a) {
  CAddressRecord r(table);
  table.AppendBlankRecord(r);
  r.SetStringField(eAddressLastName, a.last.c_str());
  r.SetStringField(eAddressFirstName, a.first.c_str());
  r.SetStringField(eAddressTitle, a.title.c_str());
  r.SetStringField(eAddressCompany, a.company.c_str());
  // Phones are numbered from 1, so phones[0] becomes phone 1.
  for (size_t i = 0; i < a.phones.size(); ++i) r.SetPhone(static_cast<int>(i) + 1, a.phones[i].c_str());
  const std::string* place[] = {&a.street, &a.city, &a.state, &a.zip, &a.country};
  // Relies on street, city, state, zip and country having consecutive field ids from
  // eAddressStreet, in this array's order.
  for (int i = 0; i < 5; ++i) r.SetStringField(eAddressStreet + i, place[i]->c_str());
  for (size_t i = 0; i < a.custom.size(); ++i) r.SetCustom(static_cast<int>(i) + 1, a.custom[i].c_str());
  r.SetNote(a.note.c_str());
  r.SetPrivate(a.isPrivate);
  r.SetCategoryId(a.category);
  setStatus(r, a.status);
}

std::vector<Address> addresses(CAddressTable& table) {
  std::vector<Address> out;
  CAddressIterator it(table);
  CAddressRecord r(table);
  // FindFirst and FindNext return 0 while a record is found, and the loop ends at the first
  // nonzero result.
  for (int found = it.FindFirst(r, 0); found == 0; found = it.FindNext(r, 0)) {
    Address a;
    CString s;
    std::string* names[] = {&a.last, &a.first, &a.title, &a.company};
    for (int i = 0; i < 4; ++i) {
      // Last name, first name, title and company must be consecutive fields starting at
      // eAddressLastName.
      r.GetStringField(eAddressLastName + i, s);
      *names[i] = s.str();
    }
    // All five phones and all four custom fields are always read. So read-back vectors hold 5 and
    // 4 entries even when fewer were added.
    for (int n = 1; n <= 5; ++n) {
      r.GetPhone(n, s);
      a.phones.push_back(s.str());
    }
    std::string* place[] = {&a.street, &a.city, &a.state, &a.zip, &a.country};
    for (int i = 0; i < 5; ++i) {
      r.GetStringField(eAddressStreet + i, s);
      *place[i] = s.str();
    }
    for (int n = 1; n <= 4; ++n) {
      r.GetCustom(n, s);
      a.custom.push_back(s.str());
    }
    r.GetNote(s);
    a.note = s.str();
    a.isPrivate = r.IsPrivate();
    a.category = r.GetCategoryId();
    // Status is never read back and stays 0.
    out.push_back(a);
  }
  return out;
}

void addMemo(CMemoTable& table, const Memo& m) {
  CMemoRecord r(table);
  table.AppendBlankRecord(r);
  r.SetMemo(m.text.c_str());
  r.SetPrivate(m.isPrivate);
  r.SetCategoryId(m.category);
  setStatus(r, m.status);
}

std::vector<Memo> memos(CMemoTable& table) {
  std::vector<Memo> out;
  CMemoIterator it(table);
  CMemoRecord r(table);
  for (int found = it.FindFirst(r, 0); found == 0; found = it.FindNext(r, 0)) {
    CString s;
    r.GetMemo(s);
    // The BOOL from IsPrivate is compared with FALSE to get a bool, and status is given as 0.
    out.push_back({s.str(), r.IsPrivate() != FALSE, r.GetCategoryId(), 0});
  }
  return out;
}

POINT rowPoint(HWND list, int row, int x) {
  RECT r{};
  ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
  // The point is x pixels from the row's left edge, at its vertical middle. For example, a row
  // spanning top 20 to bottom 36 with left 0 and x 5 gives client point (5, 28) before conversion
  // to screen coordinates.
  POINT p{r.left + x, (r.top + r.bottom) / 2};
  ::ClientToScreen(list, &p);
  return p;
}

std::string screenshot(HWND window, const std::string& name) {
  // The image goes under the test-output folder as <name>.png; the path is returned so the test
  // can report it.
  const std::string path = skarn::testing::TestOutputPath("xferkit", name + ".png").string();
  skarn::Headless::renderToPng(window, path);
  return path;
}

}  // namespace xfertest
