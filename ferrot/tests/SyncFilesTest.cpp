/*
 * Tests saving sites and updates to files and reading them back through the engine, in a test home
 * whose C drive is Folder()'s parent, so C:\Sync\name is Folder() / name. A site with edited items
 * must read back equal and go on numbering. Missing, empty, cut, damaged, wrong-kind and
 * wrong-class files must give null. A stream with several items gives its first. A save that
 * cannot complete must report false and leave the old file alone. A file that exists but cannot be
 * opened raises the file error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ferrot/Ferrot.h"
#include "objsync/ObjSync.h"
#include "platform/base/CFileException.h"
#include "objserial/CManufacturableSerializer.h"
#include "serial/CStreamSerializer.h"
#include "serial/MemoryByteLayer.h"
#include "testing/MemorySerializer.h"
#include "testing/TestHome.h"

namespace fs = std::filesystem;

namespace {

using skarn::testing::MemorySerializer;

class SyncFilesTest : public ::testing::Test {
 protected:
  // The folder must exist before any test saves into C:\Sync.
  SyncFilesTest() { fs::create_directories(Folder()); }

  static fs::path Folder() { return skarn::testing::TestHome::current()->driveC() / "Sync"; }
  static std::vector<char> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }
  // Truncating means a shorter content fully replaces a longer earlier file, which the cut-file
  // test relies on.
  static void WriteBytes(const fs::path& file, const std::vector<char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Wraps the text in a blob datum made by the engine.
  SmartPtr<IDatum> Text(const std::string& text) {
    return engine->MakeIDatum(SmartPtr<CBlob>(new CBlob(text)).get());
  }

  // A site with two items, one of them edited a second time.
  SmartPtr<CSyncSite> MakeSite() {
    // Data source lo 0x11 and hi 0x22, which the read-back test checks.
    SmartPtr<CSyncSite> site = engine->CreateSyncSite(0x11, 0x22);
    engine->CreateSyncoid(site.get(), Text("first").get());
    SmartPtr<CSyncoid> second = engine->CreateSyncoid(site.get(), Text("second").get());
    // A null pedigree with a new datum records a second variant for the second item.
    engine->UpdateSyncItem(site.get(), second->GetIdentity().get(), nullptr, Text("second, edited").get());
    return site;
  }

  // Compares the sets position by position: identities and pedigrees by CompareDatum, datums by
  // their text.
  static void ExpectSameSyncoids(CSyncoidSet* a, CSyncoidSet* b) {
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->GetSize(), b->GetSize());
    for (unsigned int i = 0; i < a->GetSize(); ++i) {
      SmartPtr<CSyncoid> x = a->GetItem(i), y = b->GetItem(i);
      EXPECT_EQ(x->GetIdentity()->CompareDatum(y->GetIdentity().get()), 0);
      EXPECT_EQ(x->IsDeleted(), y->IsDeleted());
      ASSERT_EQ(x->GetVariantCount(), y->GetVariantCount());
      for (unsigned int v = 0; v < x->GetVariantCount(); ++v) {
        SmartPtr<CSyncVariant> p = x->GetVariant(v), q = y->GetVariant(v);
        EXPECT_EQ(p->GetPedigree()->CompareDatum(q->GetPedigree().get()), 0);
        EXPECT_EQ(IDatumString(p->GetDatum().get()), IDatumString(q->GetDatum().get()));
      }
    }
  }
  static std::string IDatumString(IDatum* datum) {
    auto* blob = dynamic_cast<CDatumBlob*>(datum);
    return blob && blob->GetBlob().Exists() ? blob->GetBlob()->ExtractString() : "<none>";
  }

  SmartPtr<CFerrotEngine> engine{new CFerrotEngine};
};

TEST_F(SyncFilesTest, SiteSavedAndLoadedBackIsEqual) {
  SmartPtr<CSyncSite> site = MakeSite();
  ASSERT_TRUE(engine->SaveSite(site.get(), "C:\\Sync\\addr.site"));
  SmartPtr<CSyncSite> read = engine->LoadSite("C:\\Sync\\addr.site");
  ASSERT_TRUE(read.Exists());
  // The load builds a new site rather than handing back the one saved.
  EXPECT_NE(read.get(), site.get());
  EXPECT_EQ(read->GetDataSource()->GetLo(), 0x11u);
  EXPECT_EQ(read->GetDataSource()->GetHi(), 0x22u);
  EXPECT_EQ(read->GetCounter(), 2u);
  EXPECT_EQ(read->GetPedigree()->CompareDatum(site->GetPedigree().get()), 0);
  ExpectSameSyncoids(read->GetSyncoids().get(), site->GetSyncoids().get());
  // The site read back goes on numbering where the saved one stopped.
  EXPECT_EQ(read->CreateSyncoid(Text("third").get())
                ->GetIdentity()
                ->CompareDatum(site->CreateSyncoid(Text("third").get())->GetIdentity().get()),
            0);
}

TEST_F(SyncFilesTest, UpdateSavedAndLoadedBackIsEqual) {
  SmartPtr<CSyncSite> site = MakeSite();
  // Queried against an empty pedigree, the site gives every item it holds.
  SmartPtr<CSyncUpdate> update = engine->Query(site.get(), engine->CreatePedigree().get());
  ASSERT_TRUE(engine->SaveUpdate(update.get(), "C:\\Sync\\addr.upd"));
  SmartPtr<CSyncUpdate> read = engine->LoadUpdate("C:\\Sync\\addr.upd");
  ASSERT_TRUE(read.Exists());
  ExpectSameSyncoids(read->GetSyncoids().get(), update->GetSyncoids().get());
  EXPECT_EQ(read->GetTo()->CompareDatum(update->GetTo().get()), 0);
  EXPECT_EQ(read->GetFrom()->GetClockCount(), 0u);
}

// Each kind of file is readable only from the starting factory that wrote it.
TEST_F(SyncFilesTest, FileOfTheOtherKindLoadsAsNull) {
  SmartPtr<CSyncSite> site = MakeSite();
  ASSERT_TRUE(engine->SaveSite(site.get(), "C:\\Sync\\a.site"));
  // A site file read as an update gives null.
  EXPECT_TRUE(engine->LoadUpdate("C:\\Sync\\a.site").IsNull());
  SmartPtr<CSyncUpdate> update = engine->CreateSyncUpdate();
  ASSERT_TRUE(engine->SaveUpdate(update.get(), "C:\\Sync\\a.upd"));
  EXPECT_TRUE(engine->LoadSite("C:\\Sync\\a.upd").IsNull());
}

TEST_F(SyncFilesTest, ObjectOfAnotherClassLoadsAsNull) {
  SmartPtr<CSyncUpdate> update = engine->CreateSyncUpdate();
  SmartPtr<CSyncMetaFactory> meta = CSyncMetaFactory::Instance();
  // A site file whose item is an update.
  ASSERT_TRUE(skarn::ObjectStreamFile::Save(meta.get(), update.get(), "C:\\Sync\\wrong.site"));
  EXPECT_TRUE(engine->LoadSite("C:\\Sync\\wrong.site").IsNull());
  // The generic load still finds an object, so LoadSite's null comes from the item being an
  // update, not from the stream.
  EXPECT_TRUE(skarn::ObjectStreamFile::Load(meta.get(), "C:\\Sync\\wrong.site").Exists());
}

TEST_F(SyncFilesTest, MissingFileLoadsAsNullAndIsNotCreated) {
  EXPECT_TRUE(engine->LoadSite("C:\\Sync\\none.site").IsNull());
  EXPECT_TRUE(engine->LoadUpdate("C:\\Sync\\none.upd").IsNull());
  // A path in a folder that does not exist also gives null rather than an error.
  EXPECT_TRUE(engine->LoadUpdate("C:\\Nowhere\\none.upd").IsNull());
  EXPECT_FALSE(fs::exists(Folder() / "none.site"));
  EXPECT_FALSE(fs::exists(Folder() / "none.upd"));
}

// A zero-byte file is neither read as an object nor removed.
TEST_F(SyncFilesTest, EmptyFileLoadsAsNullAndIsLeftInPlace) {
  WriteBytes(Folder() / "empty.site", {});
  EXPECT_TRUE(engine->LoadSite("C:\\Sync\\empty.site").IsNull());
  EXPECT_TRUE(fs::exists(Folder() / "empty.site"));
}

TEST_F(SyncFilesTest, TruncatedFileLoadsAsNothing) {
  SmartPtr<CSyncSite> site = MakeSite();
  ASSERT_TRUE(engine->SaveSite(site.get(), "C:\\Sync\\cut.site"));
  const std::vector<char> whole = Bytes(Folder() / "cut.site");
  ASSERT_GT(whole.size(), 8u);
  // Keeps all but the last byte, half, and 3 bytes; with a 20-byte file these are 19, 10 and 3.
  // The size check above keeps the three lengths short of the whole file.
  for (size_t keep : {whole.size() - 1, whole.size() / 2, size_t{3}}) {
    WriteBytes(Folder() / "cut.site", std::vector<char>(whole.begin(), whole.begin() + keep));
    // The kept length labels any failure.
    EXPECT_TRUE(engine->LoadSite("C:\\Sync\\cut.site").IsNull()) << keep;
  }
}

TEST_F(SyncFilesTest, FileWithSeveralItemsLoadsAsTheFirst) {
  SmartPtr<CSyncUpdate> first = engine->CreateSyncUpdate(), second = engine->CreateSyncUpdate();
  SmartPtr<CSyncIdentity> key =
      engine->CreateSyncIdentity(SmartPtr<CBlob>(new CBlob(std::string("k"))).get());
  // Only the first update gets an item, a deleted one, so the read can be told apart from the
  // empty second update.
  engine->AddSyncoid(first->GetSyncoids().get(), engine->CreateSyncoid(key.get(), true).get());
  SmartPtr<MemorySerializer> bytes(new MemorySerializer);
  SmartPtr<IFactory> root = CRootIdFactory::GetRootFactory();
  SmartPtr<CManufacturableSerializer> serializer(new CManufacturableSerializer(bytes.get(), root.get()));
  // Each step of the stream must succeed in the order begin, two items, end.
  ASSERT_TRUE(serializer->OnBegin() && serializer->OnItem(first.get()) && serializer->OnItem(second.get()) &&
              serializer->OnEnd());
  const std::vector<unsigned char>& data = bytes->Written();
  WriteBytes(Folder() / "both.upd", std::vector<char>(data.begin(), data.end()));
  // Reading this stream with LoadUpdate must succeed, so it accepts a stream written from the root
  // factory.
  SmartPtr<CSyncUpdate> read = engine->LoadUpdate("C:\\Sync\\both.upd");
  ASSERT_TRUE(read.Exists());
  EXPECT_EQ(read->GetSyncoids()->GetSize(), 1u);
  // One deleted item means the first update was read, not the empty second.
  EXPECT_TRUE(read->GetSyncoids()->GetItem(0)->IsDeleted());
}

// A file with any one byte damaged gives null or a site, never a failure or a huge allocation.
TEST_F(SyncFilesTest, DamagedSiteFilesLoadSafely) {
  SmartPtr<CSyncSite> site = MakeSite();
  ASSERT_TRUE(engine->SaveSite(site.get(), "C:\\Sync\\good.site"));
  const std::vector<char> whole = Bytes(Folder() / "good.site");
  size_t loaded = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    // One position at a time is set to 0xff; a byte that was already 0xff leaves the file
    // unchanged, and it loads.
    std::vector<char> damaged = whole;
    damaged[i] = '\xff';
    WriteBytes(Folder() / "bad.site", damaged);
    if (engine->LoadSite("C:\\Sync\\bad.site").Exists()) ++loaded;
  }
  // Some positions must be refused, so not every damaged file may load as a site.
  EXPECT_LT(loaded, whole.size());
}

// A save that cannot replace its file says so and leaves the old file as it was.
TEST_F(SyncFilesTest, FailedSaveReportsAndKeepsTheOldFile) {
  SmartPtr<CSyncSite> site = MakeSite();
  ASSERT_TRUE(engine->SaveSite(site.get(), "C:\\Sync\\keep.site"));
  const std::vector<char> before = Bytes(Folder() / "keep.site");
  // A plain file named blocker, so C:\Sync\blocker\x.site cannot be created beneath it.
  WriteBytes(Folder() / "blocker", {'x'});
  EXPECT_FALSE(engine->SaveSite(site.get(), "C:\\Sync\\blocker\\x.site"));
  // Saving null items must also fail without touching keep.site.
  EXPECT_FALSE(engine->SaveSite(nullptr, "C:\\Sync\\keep.site"));
  EXPECT_FALSE(engine->SaveUpdate(nullptr, "C:\\Sync\\keep.site"));
  // The old file is unchanged byte for byte after all three failed saves.
  EXPECT_EQ(Bytes(Folder() / "keep.site"), before);
}

TEST_F(SyncFilesTest, UnreadableFileRaisesTheFileError) {
  // A folder with a file's name exists but cannot be opened as a file.
  fs::create_directories(Folder() / "folder.site");
  EXPECT_THROW(
      {
        try {
          engine->LoadSite("C:\\Sync\\folder.site");
        } catch (CFileException* error) {
          // The caught error is freed with its own Delete, then an int is thrown so EXPECT_THROW
          // sees a plain type.
          error->Delete();
          throw 1;
        }
      },
      int);
}

}  // namespace
