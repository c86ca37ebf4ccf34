// The dropped-file reader: a file drop's paths in order, shortcuts replaced by their targets'
// full paths, and the data-format test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "deskapp/CDroppedFileReader.h"
#include "platform/base/PathMap.h"
#include "platform/base/Unicode.h"
#include "platform/com/Activation.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/DropFiles.h"

namespace fs = std::filesystem;

namespace {

// Turns a host path into the Windows form that shortcuts and file drops carry.
std::string WindowsPath(const fs::path& path) {
  return skarn::PathMap::toWindows(path.string());
}

// Returns void because gtest's ASSERT macros can only be used in functions returning void. A
// failed step ends the function early. IPersistFile::Save takes a wide string, hence the UTF-16
// conversion of the shortcut's path.
void MakeShortcut(const fs::path& shortcut, const fs::path& target) {
  IShellLinkA* link = nullptr;
  ASSERT_TRUE(SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           __uuidof(IShellLinkA), reinterpret_cast<void**>(&link))));
  link->SetPath(WindowsPath(target).c_str());
  IPersistFile* file = nullptr;
  ASSERT_TRUE(SUCCEEDED(link->QueryInterface(__uuidof(IPersistFile), reinterpret_cast<void**>(&file))));
  std::u16string wide = skarn::utf8ToUtf16(WindowsPath(shortcut));
  EXPECT_TRUE(SUCCEEDED(file->Save(reinterpret_cast<LPCOLESTR>(wide.c_str()), TRUE)));
  file->Release();
  link->Release();
}

// A data object holding a file drop of the given paths.
IDataObject* MakeDrop(const std::vector<std::string>& paths) {
  // SetData with TRUE hands the HGLOBAL to the data object. The caller owns the returned reference
  // and releases it.
  IDataObject* data = skarn::DataObject::create();
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = skarn::makeDropFiles(paths);
  EXPECT_EQ(data->SetData(&format, &medium, TRUE), S_OK);
  return data;
}

class DroppedFileReaderTest : public ::testing::Test {
 protected:
  // OLE is started for the shell-link and data-object COM calls. Two 120-character folder names
  // push the target's full path past 260 characters. The drop offers a real file, a shortcut, one
  // with an upper-case .LNK, a .lnk that is not a shortcut, and a path whose shortcut was removed.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    // A folder deep enough that the targets' paths pass 260 characters.
    const std::string longName(120, 'd');
    m_dir = fs::path(std::getenv("SKARN_HOME")) / "Dropped files" / longName / longName;
    fs::create_directories(m_dir);
    for (const char* name : {"Board meeting of the whole year.vcs", "notes.txt"})
      std::ofstream(m_dir / name) << "x";
    MakeShortcut(m_dir / "Board.lnk", m_dir / "Board meeting of the whole year.vcs");
    MakeShortcut(m_dir / "Notes.LNK", m_dir / "notes.txt");
    MakeShortcut(m_dir / "Gone.lnk", m_dir / "gone.vcs");
    fs::remove(m_dir / "Gone.lnk");
    std::ofstream(m_dir / "Broken.lnk") << "not a shortcut";
  }
  void TearDown() override { ::OleUninitialize(); }
  std::string At(const char* name) const { return WindowsPath(m_dir / name); }

  fs::path m_dir;
};

// Shortcuts become their targets, whatever the case of the extension. Broken and missing ones stay
// as dropped, in drop order, each tagged -1. A path over 260 characters comes back whole, and the
// format read is recorded as CF_HDROP.
TEST_F(DroppedFileReaderTest, ShortcutsBecomeTheirTargetsFullPathsAndOthersStayAsDropped) {
  CDroppedFileReader reader;
  ASSERT_TRUE(reader.CreateLinkResolver());
  IDataObject* data =
      MakeDrop({At("notes.txt"), At("Board.lnk"), At("Notes.LNK"), At("Broken.lnk"), At("Gone.lnk")});
  ASSERT_TRUE(reader.ReadFiles(data));
  data->Release();

  std::vector<std::string> paths;
  for (const DroppedFile& file : reader.GetFiles()) {
    paths.emplace_back(file.path.GetString());
    EXPECT_EQ(file.tag, -1);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{At("notes.txt"), At("Board meeting of the whole year.vcs"),
                                             At("notes.txt"), At("Broken.lnk"), At("Gone.lnk")}));
  EXPECT_GT(paths[1].size(), 260u);
  EXPECT_EQ(reader.m_nFormat, CF_HDROP);

  // Clear empties the list. The next drop shows the reader is then also without its resolver.
  reader.Clear();
  EXPECT_TRUE(reader.GetFiles().empty());
  // Without the resolver a shortcut is handed on as it is.
  data = MakeDrop({At("Board.lnk")});
  ASSERT_TRUE(reader.ReadFiles(data));
  data->Release();
  ASSERT_EQ(reader.GetFiles().size(), 1u);
  EXPECT_EQ(reader.GetFiles()[0].path, At("Board.lnk").c_str());
}

// Data with no file drop, and null data, both make ReadFiles fail and leave the list empty.
TEST_F(DroppedFileReaderTest, DataWithoutAFileDropGivesNothing) {
  IDataObject* text = skarn::DataObject::create();
  ASSERT_TRUE(skarn::DataObject::setBytes(text, CF_TEXT, "C:\\notes.txt"));
  CDroppedFileReader reader;
  reader.CreateLinkResolver();
  EXPECT_FALSE(reader.ReadFiles(text));
  EXPECT_FALSE(reader.ReadFiles(nullptr));
  EXPECT_TRUE(reader.GetFiles().empty());

  IDataObject* files = MakeDrop({At("notes.txt")});
  // A storage of 0 accepts any medium, a nonzero one must match the medium offered, and null data
  // never has a format.
  struct Case {
    IDataObject* data;
    int format, storage;
    BOOL has;
  } cases[] = {
      {files, CF_HDROP, TYMED_HGLOBAL, TRUE},
      {files, CF_HDROP, 0, TRUE},
      {files, CF_TEXT, 0, FALSE},
      {files, CF_HDROP, TYMED_FILE, FALSE},
      {text, CF_HDROP, TYMED_HGLOBAL, FALSE},
      {text, CF_TEXT, 0, TRUE},
      {nullptr, CF_HDROP, 0, FALSE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HasDataFormat(c.data, c.format, c.storage), c.has) << c.format << " " << c.storage;
  // Each data object made here is released once.
  files->Release();
  text->Release();
}

}  // namespace
