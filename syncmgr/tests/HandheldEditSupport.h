// What the tests of handheld and desktop edits share: the two handheld layouts, a record's fields
// as texts, a number edited in a handheld record's bytes, and a user whose address book SyncMgr
// synchronises with the emulated handheld.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "outside/tabula/Schema.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/Profile.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/Registry.h"
#include "testing/TestHome.h"

namespace skarn::handheldedit {

namespace fs = std::filesystem;
using skarn::tabula::FieldType;

struct Layout {
  const char* name;
  const char* creator;
  const char* database;
  bool newer;
};
inline const Layout kClassic{"Classic", "addr", "AddressDB", false};
inline const Layout kContacts{"Contacts", "KAdd", "Contacts-KAdd", true};

// A record's fields as texts by field number, the category by its name. A field that holds
// nothing, 0 or an empty blob is left out: each reads as the field's default.
using Fields = std::map<int, std::string>;

inline Fields fieldsOf(const CAddrRecord& r) {
  Fields out;
  const auto& schema = CAddrTable::Layout();
  for (int f = eAddrPrivate; f < eAddrFieldCount; ++f) {
    std::string text;
    switch (schema.type(f)) {
      case FieldType::None:
        continue;
      case FieldType::String: {
        CString t;
        r.GetField(f, t);
        text = t.GetString();
        break;
      }
      case FieldType::Blob: {
        DWORD size = 0;
        BYTE* data = nullptr;
        if (r.GetField(f, size, data) == 0 && size)
          text = std::string(reinterpret_cast<const char*>(data), size);
        break;
      }
      case FieldType::Categories: {
        CString name;
        r.GetFirstCatName(name);
        text = name.GetString();
        break;
      }
      default: {
        __int64 value = 0;
        if (r.GetField(f, value) == 0 && value) text = std::to_string(value);
        break;
      }
    }
    if (!text.empty()) out[f] = text;
  }
  return out;
}

inline std::string differences(const Fields& expected, const Fields& actual) {
  std::string out;
  std::map<int, bool> fields;
  for (const auto& [f, text] : expected) fields[f] = true;
  for (const auto& [f, text] : actual) fields[f] = true;
  for (const auto& [f, unused] : fields) {
    const std::string e = expected.count(f) ? expected.at(f) : "(none)";
    const std::string a = actual.count(f) ? actual.at(f) : "(none)";
    if (e != a) out += "  field " + std::to_string(f) + ": expected \"" + e + "\", got \"" + a + "\"\n";
  }
  return out;
}

inline uint32_t be32(const std::string& data, size_t at) {
  return uint32_t(uint8_t(data[at])) << 24 | uint32_t(uint8_t(data[at + 1])) << 16 |
         uint32_t(uint8_t(data[at + 2])) << 8 | uint8_t(data[at + 3]);
}

// Replaces the number `from` in a handheld address record by `to`; an empty `to` removes it.
inline void editPhone(std::string& data, bool newer, const std::string& from, const std::string& to) {
  const size_t maskAt = newer ? 8 : 4;
  const int firstPhone = newer ? 4 : 3, phones = newer ? 7 : 5;
  uint32_t mask = be32(data, maskAt);
  size_t at = newer ? 17 : 9;
  for (int bit = 0; bit < 32; ++bit) {
    if (!((mask >> bit) & 1)) continue;
    const std::string text = data.c_str() + at;
    if (bit >= firstPhone && bit < firstPhone + phones && text == from) {
      if (to.empty()) {
        data.erase(at, text.size() + 1);
        mask &= ~(1u << bit);
        for (int i = 0; i < 4; ++i) data[maskAt + size_t(i)] = char(mask >> (24 - 8 * i));
      } else {
        data.replace(at, text.size(), to);
      }
      return;
    }
    at += text.size() + 1;
  }
  ADD_FAILURE() << "the handheld's record holds no number " << from;
}

// Every field of the table holds a text or value of its own; the numbers are in field order,
// the first one shown.
inline void fillEveryField(CAddrRecord& r) {
  const auto& schema = CAddrTable::Layout();
  for (int f = eAddrNote; f < eAddrFieldCount; ++f) {
    const std::string text = "F" + std::to_string(f);
    if (schema.type(f) == FieldType::String && f != eAddrPhoneOrder) r.SetField(f, text.c_str());
    if (schema.type(f) == FieldType::Blob)
      r.SetField(f, DWORD(text.size()), reinterpret_cast<const BYTE*>(text.data()));
  }
  const std::pair<int, int> numbers[] = {{eAddrDisplayPhone, eAddrPhoneFirst},
                                         {eAddrChatLabel1, 2},
                                         {eAddrChatLabel2, 3},
                                         {eAddrReminderValue, 5},
                                         {eAddrAddressLabel1, 1},
                                         {eAddrAddressLabel1 + 1, 2},
                                         {eAddrAddressLabel1 + 2, 1},
                                         {eAddrPhoneLabel1, 4},
                                         {59, 6}};
  for (const auto& [field, value] : numbers) r.SetField(field, value);
  r.SetBool(eAddrReminder, TRUE);
  r.SetBirthday(29358.0);     // 17 May 1980
  r.SetAnniversary(36000.0);  // 24 July 1998
}

// Keys of personFields beside the field numbers: the numbers as the Address Book lists them, and
// the number it shows.
inline constexpr int kNumbers = -1, kShown = -2;

// A record as a person reads it: every field, with the numbers as the list the Address Book shows
// ("label number" in order) and the number shown, in place of the phone fields that hold them.
inline Fields personFields(const CAddrRecord& r) {
  Fields out = fieldsOf(r);
  for (int f = eAddrPhoneFirst; f <= eAddrPhoneLast; ++f) out.erase(f);
  out.erase(eAddrPhoneOrder);
  out.erase(eAddrDisplayPhone);
  const auto* table = static_cast<const CAddrTable*>(r.GetTable());
  std::string list;
  for (const CAddrRecord::LabelledPhone& phone : r.GetLabelledPhones())
    list += std::string(table->GetPhoneLabelStringFromLabelID(phone.label).GetString()) + " " +
            phone.text.GetString() + "; ";
  out[kNumbers] = list;
  int shown = 0;
  r.GetDisplayPhone(shown, TRUE);
  CString text;
  if (shown) r.GetField(shown, text);
  out[kShown] = text.GetString();
  return out;
}

// The texts of a handheld address record by their bit in the present masks (the contacts layout's
// second mask from bit 32), written back with their masks and company offset.
class HandheldTexts {
 public:
  HandheldTexts(const std::string& data, bool newer) : m_newer(newer) {
    const size_t textsAt = newer ? 17 : 9;
    m_head = data.substr(0, textsAt);
    uint64_t mask = be32(data, newer ? 8 : 4);
    if (newer) mask |= uint64_t(be32(data, 12) & 0x7FF) << 32;
    size_t at = textsAt;
    for (int bit = 0; bit < 64; ++bit) {
      if (!((mask >> bit) & 1)) continue;
      texts[bit] = data.c_str() + at;
      at += texts[bit].size() + 1;
    }
    m_tail = data.substr(at);
  }
  static int phoneBit(bool newer, int slot) { return (newer ? 4 : 3) + slot - 1; }
  static int noteBit(bool newer) { return newer ? 32 + 10 : 18; }
  std::string data() const {
    std::string out = m_head;
    uint64_t mask = 0;
    const size_t companyAt = m_head.size() - 1;
    out[companyAt] = 0;
    for (const auto& [bit, text] : texts) {
      if (text.empty()) continue;
      if (bit == 2) out[companyAt] = char(out.size() - m_head.size() + 1);
      mask |= uint64_t(1) << bit;
      out += text + '\0';
    }
    auto put = [&out](size_t at, uint32_t value) {
      for (int i = 0; i < 4; ++i) out[at + size_t(i)] = char(value >> (24 - 8 * i));
    };
    if (!m_newer) {
      put(4, uint32_t(mask));
    } else {
      put(8, uint32_t(mask));
      put(12, uint32_t(mask >> 32) | (be32(m_head, 12) & ~0x7FFu));
    }
    return out + m_tail;
  }
  // The slot holding a number; 0 when none does.
  int slotOf(const std::string& number) const {
    for (int slot = 1; slot <= (m_newer ? 7 : 5); ++slot)
      if (texts.count(phoneBit(m_newer, slot)) && texts.at(phoneBit(m_newer, slot)) == number) return slot;
    return 0;
  }
  std::map<int, std::string> texts;

 private:
  bool m_newer;
  std::string m_head, m_tail;
};

// A user "Ann" with her desktop's data folder, and SyncMgr run over her address book.
class SyncedUser {
 public:
  explicit SyncedUser(const Layout& layout) : m_layout(&layout) {}

  void Create() {
    home = skarn::testing::TestHome::current();
    ASSERT_EQ(0, UserStoreAddUser("Ann", 0));
    ASSERT_TRUE(TUIWriteProfileString("Core", "Path", "C:\\Data"));
    fs::create_directories(addressFile().parent_path());
  }

  fs::path addressFile() const { return home->driveC() / "Data" / "Ann" / "address.dat"; }
  fs::path archiveFile() const { return home->driveC() / "Data" / "Ann" / "Address.ABA"; }
  fs::path handheldFolder() const { return home->dataRoot() / "handheld"; }

  // Runs SyncMgr; `extra` adds options (--inject). The exit status, with its output on failure.
  int Run(const std::string& type, const std::string& extra, std::string& output) {
    const fs::path out = home->path() / "out.txt";
    const std::string command =
        "'" + std::string(SKARN_TEST_BIN_DIR) + "/SyncMgr' --handheld '" + handheldFolder().string() +
        "' --conduit ContactCond.dll --user Ann --creator " + m_layout->creator + " --database " +
        m_layout->database + " --type " + type + " " + extra + " >'" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    output = text.str();
    return status;
  }

  void syncMgr(const std::string& type) {
    std::string output;
    ASSERT_EQ(0, Run(type, "", output)) << type << "\n" << output;
  }

  void ForceSlowSync() {
    HKEY k;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Tuvo\\PIM Conduits\\Ann\\addr", 0,
                                            nullptr, 0, KEY_WRITE, nullptr, &k, nullptr));
    DWORD one = 1;
    RegSetValueEx(k, "ForceSlowSync", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), sizeof one);
    RegCloseKey(k);
  }

  skarn::testing::TestHome* home = nullptr;

 private:
  const Layout* m_layout;
};

}  // namespace skarn::handheldedit
