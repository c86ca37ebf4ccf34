/*
 * Tests the archive's byte format and error behaviour by storing values into a memory file,
 * comparing the exact bytes written, and then loading them back. stored() runs a store callback
 * over a CMemFile and returns the detached buffer, Loader puts given bytes behind a loading
 * archive, and archiveCause turns a thrown CArchiveException pointer into its cause code. Two
 * small serializable classes, versionable CLeaf at schema 2 and CNode at schema 1 with a pointer
 * to another object, drive class records, back references and schema checks. Further tests cover
 * buffer edges, direction rules, raw transfers, collections and SkipIfNext.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/CArchive.h"
#include "platform/base/CArray.h"
#include "platform/base/CMap.h"
#include "platform/base/CMemFile.h"
#include "platform/base/FaultInjection.h"
#include "testing/TestHome.h"

namespace fs = std::filesystem;
using Bytes = std::vector<BYTE>;

// True when some operator<< on CArchive accepts a T. The static_asserts use it to pin which types
// the archive can store.
template <class T>
concept Storable = requires(CArchive& ar, T v) {
  ar << v;
};
// Same check for loading: true when an operator>> writes into a T&.
template <class T>
concept Loadable = requires(CArchive& ar, T& v) {
  ar >> v;
};

namespace {

// Records in m_schemaSeen the schema that GetObjectSchema reports while loading, so a test can see
// which stored schema was read.
class CLeaf : public CObject {
  DECLARE_SERIAL(CLeaf)

 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_name;
    } else {
      m_schemaSeen = ar.GetObjectSchema();
      ar >> m_name;
    }
  }
  CString m_name;
  UINT m_schemaSeen = 0;
};

// Stores a LONG and then another object through a pointer, so storing one node can pull a second
// object into the stream.
class CNode : public CObject {
  DECLARE_SERIAL(CNode)

 public:
  ~CNode() override = default;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_value << m_next;
    } else {
      ar >> m_value >> m_next;
    }
  }
  LONG m_value = 0;
  CObject* m_next = nullptr;  // not owned
};

}  // namespace

// VERSIONABLE_SCHEMA lets CLeaf load records of other schemas and report them, while CNode at
// plain schema 1 refuses any other stored schema with badSchema.
IMPLEMENT_SERIAL(CLeaf, CObject, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CNode, CObject, 1)

namespace {

// Runs store on a storing archive over a memory file and returns the bytes written.
template <class F>
Bytes stored(F&& store) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    store(ar);
    ar.Close();
  }
  auto size = static_cast<size_t>(file.GetLength());
  // Detach hands over the memory file's buffer. It is copied into the vector and then released
  // with std::free.
  BYTE* data = file.Detach();
  Bytes out(data, data + size);
  std::free(data);
  return out;
}

// A loading archive over a copy of bytes.
struct Loader {
  // The members are built in declaration order, so bytes is filled before file points into
  // bytes.data() and ar is opened over file last. Reordering the fields would leave file pointing
  // at an empty vector.
  explicit Loader(Bytes b) : bytes(std::move(b)), file(bytes.data(), static_cast<UINT>(bytes.size())) {}
  Bytes bytes;
  CMemFile file;
  CArchive ar{&file, CArchive::load};
};

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// The archive-exception cause that f raises (-1 when none).
template <class F>
int archiveCause(F&& f) {
  // Only CArchiveException pointers are caught and then released with Delete. Other exception
  // types pass on to the test.
  try {
    f();
  } catch (CArchiveException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

}  // namespace

TEST(CArchive, ValuesAreLittleEndianWithTheirExactWidths) {
  Bytes b = stored([](CArchive& ar) {
    // Each value takes exactly its type's width, lowest byte first: WORD 0x3456 gives 0x56 0x34
    // and LONG -2 gives FE FF FF FF. bool takes one byte.
    ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << static_cast<LONG>(-2)
       << static_cast<DWORD>(0x89ABCDEF) << static_cast<short>(-1) << 'c' << true << 1.5f << -2.0
       << static_cast<long long>(-3) << static_cast<unsigned long long>(0x0102030405060708ull);
  });
  Bytes want = {0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0xFF, 0xFF, 'c',  0x01,
                0x00, 0x00, 0xC0, 0x3F, 0,    0,    0,    0,    0,    0,    0x00, 0xC0, 0xFD, 0xFF, 0xFF,
                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(b, want);

  Loader in(b);
  BYTE by;
  WORD w;
  LONG l;
  DWORD d;
  short s;
  char c;
  bool flag;
  float f;
  double db;
  long long ll;
  unsigned long long ull;
  in.ar >> by >> w >> l >> d >> s >> c >> flag >> f >> db >> ll >> ull;
  EXPECT_EQ(by, 0x12);
  EXPECT_EQ(w, 0x3456);
  EXPECT_EQ(l, -2);
  EXPECT_EQ(d, 0x89ABCDEFu);
  EXPECT_EQ(s, -1);
  EXPECT_EQ(c, 'c');
  EXPECT_TRUE(flag);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(db, -2.0);
  EXPECT_EQ(ll, -3);
  EXPECT_EQ(ull, 0x0102030405060708ull);

  // No overload takes a long: its width differs between the files and this system.
  static_assert(!Storable<long> && !Storable<unsigned long> && !Loadable<long> && !Loadable<unsigned long>);
  // int* has no overload, while pointers to CObject-derived classes, C strings and LONG do.
  static_assert(!Storable<int*> && Storable<CNode*> && Storable<const char*> && Storable<LONG>);
}

TEST(CArchive, StringLengthPrefixesChangeAtTheirLimits) {
  struct Case {
    size_t length;
    Bytes prefix;
  } cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {65533, {0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  // The prefix is one byte up to 254 and 0xFF plus a WORD from 255. From 65534 it is 0xFF 0xFFFF
  // plus a DWORD, so 70000 (0x11170) becomes FF FF FF 70 11 01 00. The DWORD 7 after each string
  // checks that the reader stops exactly at the string's end.
  for (const auto& c : cases) {
    std::string body(c.length, 'x');
    // The 'y' makes the body non-uniform, so a body read from a wrong offset would not compare
    // equal.
    if (c.length > 2) body[1] = 'y';
    Bytes b = stored([&](CArchive& ar) { ar << CString(body) << static_cast<DWORD>(7); });
    EXPECT_EQ(b, concat({c.prefix, text(body), {7, 0, 0, 0}})) << c.length;
    Loader in(b);
    CString back;
    DWORD after = 0;
    in.ar >> back >> after;
    EXPECT_EQ(back.str(), body) << c.length;
    EXPECT_EQ(after, 7u) << c.length;
  }
}

TEST(CArchive, PerUserOptionsRecordIsSixBytes) {
  Bytes b = stored([](CArchive& ar) { ar << CString("1") << static_cast<DWORD>(1); });
  // A one-character string (length byte and '1') followed by a DWORD of 1 gives six bytes in all.
  EXPECT_EQ(b, (Bytes{0x01, 0x31, 0x01, 0x00, 0x00, 0x00}));
}

TEST(CArchive, WideStringsAreReadAndConvertedToUtf8) {
  Bytes units = {'a', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE};  // "a", "é", U+1F600 as a surrogate pair
  Bytes longWide;
  for (int i = 0; i < 300; ++i) longWide.insert(longWide.end(), {'w', 0});
  // The mark 0xFF 0xFE 0xFF introduces a wide string whose length counts UTF-16 units, not bytes:
  // 0x04 covers the 8 bytes of units. The second string uses the 0xFFFF escape with a WORD length
  // of 0x012C, which is 300, and the third has length 0.
  Bytes b = concat({{0xFF, 0xFE, 0xFF, 0x04},
                    units,
                    {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01},
                    longWide,
                    {0xFF, 0xFE, 0xFF, 0x00},
                    {0x2A, 0, 0, 0}});
  Loader in(b);
  CString first, second, empty;
  DWORD flag = 0;
  in.ar >> first >> second >> empty >> flag;
  EXPECT_EQ(first, "aé\xF0\x9F\x98\x80");
  EXPECT_EQ(second.str(), std::string(300, 'w'));
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(flag, 42u);
}

TEST(CArchive, ObjectGraphsUseClassRecordsAndBackReferences) {
  CLeaf leaf;
  leaf.m_name = "x";
  CNode root, second;
  root.m_value = 1;
  root.m_next = &leaf;
  second.m_value = 7;
  Bytes b = stored(
      [&](CArchive& ar) { ar << &root << &leaf << &root << static_cast<CObject*>(nullptr) << &second; });
  // Classes and objects share one index counter: class CNode takes 1, root 2, class CLeaf 3, leaf
  // 4. The leaf is written inside root as its m_next, so its later mention is only back reference
  // 4. A known class is referred to as 0x8000 plus its index, and a null pointer is 0x0000.
  Bytes want = concat({
      {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00},
      text("CNode"),             // new class CNode, schema 1 -> index 1
      {0x01, 0x00, 0x00, 0x00},  // root (index 2): value 1
      {0xFF, 0xFF, 0x02, 0x00, 0x05, 0x00},
      text("CLeaf"),                         // new class CLeaf, schema 2 -> index 3
      {0x01, 'x'},                           // leaf (index 4): name "x"
      {0x04, 0x00},                          // leaf again: object 4
      {0x02, 0x00},                          // root again: object 2
      {0x00, 0x00},                          // null
      {0x01, 0x80},                          // known class 1 (CNode) -> second, index 5
      {0x07, 0x00, 0x00, 0x00, 0x00, 0x00},  // value 7, next null
  });
  EXPECT_EQ(b, want);

  Loader in(b);
  CObject *r = nullptr, *l = nullptr, *r2 = nullptr, *n = nullptr, *s = nullptr;
  in.ar >> r >> l >> r2 >> n >> s;
  // Each loaded object is owned once here. root's m_next refers to the same leaf and is not freed
  // through root.
  std::unique_ptr<CObject> ownRoot(r), ownLeaf(l), ownSecond(s);
  ASSERT_TRUE(r && r->IsKindOf(RUNTIME_CLASS(CNode)));
  ASSERT_TRUE(l && l->IsKindOf(RUNTIME_CLASS(CLeaf)));
  EXPECT_EQ(static_cast<CNode*>(r)->m_value, 1);
  EXPECT_EQ(static_cast<CNode*>(r)->m_next, l);  // one object, however often it is referred to
  EXPECT_EQ(r2, r);
  EXPECT_EQ(n, nullptr);
  EXPECT_EQ(static_cast<CLeaf*>(l)->m_name, "x");
  EXPECT_EQ(static_cast<CLeaf*>(l)->m_schemaSeen, 2u);
  ASSERT_TRUE(s && s->IsKindOf(RUNTIME_CLASS(CNode)));
  EXPECT_EQ(static_cast<CNode*>(s)->m_value, 7);
}

// Index 0x7FFF and above no longer fit a WORD reference, so the writer emits 0x7FFF and then a
// DWORD. For a class reference that DWORD carries 0x80000000 plus the index, which gives FF 7F 00
// 80 for class 0x7FFF.
TEST(CArchive, IndicesFrom7FFFOnUseTheBigEscape) {
  std::vector<std::unique_ptr<CNode>> filler;
  for (int i = 0; i < 0x7FFE; ++i) filler.push_back(std::make_unique<CNode>());
  CNode a, b;
  Bytes bytes = stored([&](CArchive& ar) {
    // MapObject takes up indices without writing anything, so the first class record gets 0x7FFF.
    for (auto& f : filler) ar.MapObject(f.get());  // indices 1 .. 0x7FFE
    ar << &a << &a << &b;                          // class CNode gets 0x7FFF, a gets 0x8000
  });
  Bytes want = concat({{0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00},
                       text("CNode"),
                       {0, 0, 0, 0, 0, 0},
                       {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00},  // object 0x8000
                       {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80},
                       {0, 0, 0, 0, 0, 0}});  // class 0x7FFF
  EXPECT_EQ(bytes, want);

  Loader in(bytes);
  // The loader must register the same objects in the same order, or the indices in the stream
  // would refer to other entries.
  for (auto& f : filler) in.ar.MapObject(f.get());
  CObject *ra = nullptr, *ra2 = nullptr, *rb = nullptr;
  in.ar >> ra >> ra2 >> rb;
  std::unique_ptr<CObject> ownA(ra), ownB(rb);
  EXPECT_EQ(ra, ra2);
  EXPECT_TRUE(rb && rb->IsKindOf(RUNTIME_CLASS(CNode)));
}

TEST(CArchive, ShortInputRaisesEndOfFile) {
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"half a DWORD", {0x01, 0x02}},
      {"string longer than the rest", {0x05, 'a', 'b'}},
      {"wide string longer than the rest", {0xFF, 0xFE, 0xFF, 0x03, 'a', 0}},
      {"absurd length", {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F}},
      {"absurd 64-bit length", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0x10}},
  };
  for (const auto& c : cases) {
    Loader in(c.bytes);
    CString s;
    DWORD d;
    // "absurd length" claims a DWORD length of 0x7FFFFFFE and the 64-bit case a QWORD after
    // 0xFFFFFFFF. Both must end in endOfFile, the same as genuinely short input.
    EXPECT_EQ(archiveCause([&] { in.ar >> s >> d; }), CArchiveException::endOfFile) << c.what;
  }
}

TEST(CArchive, EmptyFileOnDiskRaisesEndOfFileNamingTheFile) {
  fs::create_directories(skarn::testing::TestHome::current()->driveC() / "Data");
  std::ofstream(skarn::testing::TestHome::current()->driveC() / "Data/xtrauser.dat").close();
  // The Windows-style path is resolved inside the test home's drive C, where the empty file was
  // just created.
  CFile file("C:\\Data\\xtrauser.dat", CFile::modeRead);
  CArchive ar(&file, CArchive::load);
  CString tag;
  CArchiveException* caught = nullptr;
  try {
    ar >> tag;
  } catch (CArchiveException* e) {
    caught = e;
  }
  ASSERT_NE(caught, nullptr);
  EXPECT_EQ(caught->m_cause, CArchiveException::endOfFile);
  // The exception keeps the file name as it was passed to CFile, not the path it resolved to.
  EXPECT_EQ(caught->m_strFileName, "C:\\Data\\xtrauser.dat");
  caught->Delete();
}

TEST(CArchive, MalformedObjectRecordsRaiseClearCauses) {
  // A complete record of class CNode with value 1 and null next. This is class index 1 and object
  // index 2.
  Bytes node = concat({{0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}, text("CNode"), {1, 0, 0, 0, 0, 0}});
  struct Case {
    const char* what;
    Bytes bytes;
    int cause;
  } cases[] = {
      {"unknown class", concat({{0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}, text("CNope")}),
       CArchiveException::badClass},
      {"class name too long", concat({{0xFF, 0xFF, 0x01, 0x00, 0xC8, 0x00}, Bytes(200, 'A')}),
       CArchiveException::badClass},
      {"stored schema differs", concat({{0xFF, 0xFF, 0x03, 0x00, 0x05, 0x00}, text("CNode")}),
       CArchiveException::badSchema},
      {"class index never defined", {0x05, 0x80}, CArchiveException::badIndex},
      {"class index 0", {0x00, 0x80}, CArchiveException::badIndex},
      {"object index never defined", {0x09, 0x00}, CArchiveException::badIndex},
      {"big object index never defined", {0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}, CArchiveException::badIndex},
      {"object index naming a class", concat({node, {0x01, 0x00}}), CArchiveException::badIndex},
      {"class record cut short",
       {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00, 'C', 'N'},
       CArchiveException::endOfFile},
      {"object data cut short", Bytes(node.begin(), node.end() - 3), CArchiveException::endOfFile},
  };
  // Reads objects until one fails, so in a valid prefix such as node the failure comes from the
  // bytes that follow it.
  for (const auto& c : cases) {
    Loader in(c.bytes);
    EXPECT_EQ(archiveCause([&] {
                for (;;) {
                  CObject* o = nullptr;
                  in.ar >> o;
                  delete o;
                }
              }),
              c.cause)
        << c.what;
  }
  // A record of another class than the one asked for.
  Loader in(node);
  EXPECT_EQ(archiveCause([&] { delete in.ar.ReadObject(RUNTIME_CLASS(CLeaf)); }),
            CArchiveException::badClass);
}

TEST(CArchive, OlderSchemasOfVersionableClassesAreReported) {
  // CLeaf stored at schema 1 while its class is now at 2. Being versionable, it loads, and
  // Serialize sees schema 1.
  Bytes b = concat({{0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}, text("CLeaf"), {0x02, 'o', 'k'}});
  Loader in(b);
  CLeaf* leaf = nullptr;
  in.ar >> leaf;  // the typed form checks the class it reads
  std::unique_ptr<CLeaf> own(leaf);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->m_schemaSeen, 1u);
  EXPECT_EQ(leaf->m_name, "ok");
}

TEST(CArchive, DirectionAndBufferingRules) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    DWORD d;
    // A storing archive refuses to load and raises writeOnly.
    EXPECT_EQ(archiveCause([&] { ar >> d; }), CArchiveException::writeOnly);
    std::string big(10000, 'b');
    ar << static_cast<DWORD>(1);
    ar.Write(big.data(), static_cast<UINT>(big.size()));
    ar << static_cast<DWORD>(2);
  }  // the destructor writes what is buffered
  // 4 + 10000 + 4 bytes: the destructor flushed the buffer.
  EXPECT_EQ(file.GetLength(), 10008u);
  {
    // With bNoFlushOnDelete the destructor drops the buffered DWORD 3. Abort below drops DWORD 4,
    // so the length stays 10008.
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    ar << static_cast<DWORD>(3);
  }  // not flushed
  {
    CArchive ar(&file, CArchive::store);
    ar << static_cast<DWORD>(4);
    ar.Abort();
  }
  EXPECT_EQ(file.GetLength(), 10008u);

  file.SeekToBegin();
  {
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(archiveCause([&] { ar << static_cast<BYTE>(1); }), CArchiveException::readOnly);
    DWORD first = 0;
    ar >> first;
    EXPECT_EQ(first, 1u);
    // The archive had buffered more than the four bytes read. Flush moves the file position back
    // to just after them.
    ar.Flush();  // the unread part of the buffer goes back to the file
    EXPECT_EQ(file.GetPosition(), 4u);
  }
}

TEST(CArchive, TextLinesAndCounts) {
  Bytes b = stored([](CArchive& ar) {
    ar.WriteString("one\r\ntwo\n");
    ar.WriteCount(3);
    ar.WriteCount(70000);
  });
  // WriteString adds no terminator. WriteCount writes 3 as a WORD and 70000 as 0xFFFF and then a
  // DWORD.
  EXPECT_EQ(b, concat({text("one\r\ntwo\n"), {0x03, 0x00, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}));
  Loader in(b);
  CString line;
  // The CString form strips "\r\n" from the line. The buffer form below strips "\n" and returns
  // buf.
  EXPECT_TRUE(in.ar.ReadString(line));
  EXPECT_EQ(line, "one");
  char buf[8];
  EXPECT_STREQ(in.ar.ReadString(buf, sizeof buf), "two");
  EXPECT_EQ(in.ar.ReadCount(), 3u);
  EXPECT_EQ(in.ar.ReadCount(), 70000u);
}

TEST(CArchive, CollectionsRoundTripAndRefuseDamagedCounts) {
  CStringArray names;
  names.Add("a");
  names.Add("bc");
  CMapStringToString map;
  map.SetAt("k", "v");
  CDWordArray numbers;
  numbers.Add(9);
  Bytes b = stored([&](CArchive& ar) {
    names.Serialize(ar);
    map.Serialize(ar);
    numbers.Serialize(ar);
  });
  // Each collection starts with a count: a WORD here, followed by its strings, its key/value pairs
  // or its DWORDs.
  EXPECT_EQ(b, (Bytes{0x02, 0x00, 0x01, 'a', 0x02, 'b', 'c', 0x01, 0x00, 0x01, 'k', 0x01, 'v', 0x01, 0x00, 9,
                      0, 0, 0}));
  Loader in(b);
  CStringArray names2;
  CMapStringToString map2;
  CDWordArray numbers2;
  names2.Serialize(in.ar);
  map2.Serialize(in.ar);
  numbers2.Serialize(in.ar);
  EXPECT_EQ(names2.GetSize(), 2);
  EXPECT_EQ(names2[1], "bc");
  CString v;
  EXPECT_TRUE(map2.Lookup("k", v));
  EXPECT_EQ(v, "v");
  EXPECT_EQ(numbers2[0], 9u);

  // The count escapes to a DWORD of 0x7FFFFFFF but only one string follows. Loading raises
  // endOfFile.
  Loader damaged(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 'a'});
  CStringArray victim;
  EXPECT_EQ(archiveCause([&] { victim.Serialize(damaged.ar); }), CArchiveException::endOfFile);
}

TEST(CArchive, AWriteFailureReachesTheCallerWhenTheArchiveIsClosed) {
  skarn::ScopedFaultReset faults;
  fs::create_directories(skarn::testing::TestHome::current()->driveC() / "Data");
  CFile file("C:\\Data\\UiPrefs.dat", CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive);
  CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
  ar << static_cast<DWORD>(1) << static_cast<LONG>(-3);
  // The next write to the file fails, so it is the flush in Close that meets the error.
  skarn::FaultInjection::failNth(skarn::FaultInjection::Op::Write, 1);
  int cause = -1;
  try {
    ar.Close();
  } catch (CFileException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CFileException::diskFull);
  // After the failed Close, both archive and file are aborted so that nothing tries to write
  // again.
  ar.Abort();
  file.Abort();
}

namespace {

// Raw reads and writes of every size around the buffer's edge give the bytes in order, whichever
// path serves them.
TEST(CArchive, SmallAndLargeRawTransfersMeetAtTheBufferEdge) {
  constexpr int kBuffer = 128;  // the smallest buffer an archive takes
  Bytes all;
  for (int i = 0; i < 1000; ++i) all.push_back(static_cast<BYTE>(i * 7));
  // The sizes sit around the 128-byte buffer and add up to 972, which stays inside the 1000 source
  // bytes. The 0 exercises an empty transfer.
  const std::vector<UINT> sizes = {1, 3, 124, 127, 128, 129, 1, 0, 255, 4, 200};
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, kBuffer);
    UINT at = 0;
    for (UINT n : sizes) {
      ar.Write(all.data() + at, n);
      at += n;
    }
    ar << static_cast<DWORD>(0xA1B2C3D4);
    ar.Close();
  }
  UINT total = 0;
  for (UINT n : sizes) total += n;
  ASSERT_EQ(file.GetLength(), total + 4u);
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load, kBuffer);
  UINT at = 0;
  for (UINT n : sizes) {
    // One spare byte keeps got.data() valid even when n is 0.
    Bytes got(n + 1);
    EXPECT_EQ(ar.Read(got.data(), n), n);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + n, all.begin() + at)) << "size " << n << " at " << at;
    at += n;
  }
  DWORD last = 0;
  ar >> last;
  EXPECT_EQ(last, 0xA1B2C3D4u);
  BYTE extra[4];
  // At the end Read returns 0 without an exception, unlike the typed >> operators.
  EXPECT_EQ(ar.Read(extra, 4), 0u);  // the end: nothing, no exception
}

TEST(CArchive, RawTransfersKeepTheirErrors) {
  CMemFile file;
  CArchive store(&file, CArchive::store);
  BYTE byte = 1;
  EXPECT_EQ(archiveCause([&] { store.Read(&byte, 1); }), CArchiveException::writeOnly);
  EXPECT_THROW(
      {
        try {
          // CInvalidArgException is converted to std::invalid_argument so that EXPECT_THROW can
          // match it.
          store.Write(nullptr, 1);
        } catch (CInvalidArgException* e) {
          e->Delete();
          throw std::invalid_argument("null");
        }
      },
      std::invalid_argument);
  store.Write(nullptr, 0);  // nothing to write
  store.Close();

  Loader in(Bytes{1, 2, 3});
  EXPECT_EQ(archiveCause([&] { in.ar.Write(&byte, 1); }), CArchiveException::readOnly);
  EXPECT_EQ(in.ar.Read(nullptr, 0), 0u);
  in.ar.Abort();
  // After Abort the archive no longer reads and raises genericException.
  EXPECT_EQ(archiveCause([&] { in.ar.Read(&byte, 1); }), CArchiveException::genericException);
}

TEST(CArchive, SkipIfNextReadsPastOnlyAnExactMatch) {
  Bytes data;
  for (int i = 0; i < 300; ++i) data.push_back(static_cast<BYTE>(i));
  Loader in(data);
  const BYTE start[] = {0, 1, 2};
  const BYTE wrongLast[] = {3, 4, 9};
  const BYTE next[] = {3, 4, 5};
  // A match consumes the bytes. A mismatch, even in the last byte only, consumes nothing, so 3, 4,
  // 5 still match next.
  EXPECT_TRUE(in.ar.SkipIfNext(start, 3));
  EXPECT_FALSE(in.ar.SkipIfNext(wrongLast, 3));  // nothing read
  EXPECT_TRUE(in.ar.SkipIfNext(next, 3));
  EXPECT_TRUE(in.ar.SkipIfNext(nullptr, 0));
  BYTE skip[100];
  ASSERT_EQ(in.ar.Read(skip, 100), 100u);  // at 106
  Bytes around(data.begin() + 106, data.begin() + 106 + 120);
  EXPECT_TRUE(in.ar.SkipIfNext(around.data(), static_cast<UINT>(around.size())));
  BYTE b = 0;
  in.ar >> b;
  // 6 bytes skipped, 100 read and 120 matched bring the position to 226.
  EXPECT_EQ(b, 226);
  // Past the end: FALSE, and what is left is still there.
  Bytes tail(data.begin() + 227, data.end());
  tail.push_back(0);
  // The tail holds 73 bytes plus one more, so the pattern runs past the end: FALSE, and all 73
  // remain for the exact match that follows.
  EXPECT_FALSE(in.ar.SkipIfNext(tail.data(), static_cast<UINT>(tail.size())));
  EXPECT_TRUE(in.ar.SkipIfNext(tail.data(), static_cast<UINT>(tail.size() - 1)));
  EXPECT_EQ(in.ar.Read(&b, 1), 0u);

  CMemFile file;
  CArchive store(&file, CArchive::store);
  EXPECT_EQ(archiveCause([&] { store.SkipIfNext(start, 3); }), CArchiveException::writeOnly);
  store.Close();
}

TEST(CArchive, SkipIfNextComparesEveryByteOfShortPatternsAlsoNearTheEnd) {
  // Patterns of up to eight bytes are compared as one word while eight bytes are buffered, byte
  // by byte nearer the end: a difference in any byte refuses, in both cases.
  Bytes data;
  for (int i = 0; i < 24; ++i) data.push_back(static_cast<BYTE>(0xA0 + i));
  for (UINT length = 1; length <= 8; ++length) {
    for (UINT at = 0; at + length <= data.size(); ++at) {
      Loader in(data);
      BYTE skip[24];
      ASSERT_EQ(in.ar.Read(skip, at), at);
      for (UINT wrong = 0; wrong < length; ++wrong) {
        Bytes pattern(data.begin() + at, data.begin() + at + length);
        // Each byte of the pattern is flipped in turn, so a comparison that skipped any position
        // would wrongly accept.
        pattern[wrong] ^= 0x01;
        ASSERT_FALSE(in.ar.SkipIfNext(pattern.data(), length)) << length << " at " << at << " byte " << wrong;
      }
      ASSERT_TRUE(in.ar.SkipIfNext(data.data() + at, length)) << length << " at " << at;
      const UINT left = static_cast<UINT>(data.size()) - at - length;
      EXPECT_EQ(in.ar.Read(skip, sizeof skip), left);
      if (left) {
        EXPECT_EQ(skip[0], data[at + length]);
      }
    }
  }
}

TEST(CArchive, SkipIfNextWorksAcrossBufferRefillsFromAFile) {
  // A small buffer over a file: matches that straddle refills.
  Bytes data;
  for (int i = 0; i < 1000; ++i) data.push_back(static_cast<BYTE>(i % 251));
  CMemFile file;
  file.Write(data.data(), static_cast<UINT>(data.size()));
  file.SeekToBegin();
  // With a 128-byte buffer and 5-byte steps, some matches straddle a refill, for example bytes 125
  // to 129.
  CArchive ar(&file, CArchive::load, 128);
  UINT at = 0;
  while (at + 5 <= data.size()) {
    BYTE wrong[5];
    std::copy(data.begin() + at, data.begin() + at + 5, wrong);
    wrong[4] ^= 0xFF;
    ASSERT_FALSE(ar.SkipIfNext(wrong, 5)) << at;
    ASSERT_TRUE(ar.SkipIfNext(data.data() + at, 5)) << at;
    at += 5;
  }
  EXPECT_EQ(at, 1000u);
  const BYTE more[129] = {};
  EXPECT_FALSE(ar.SkipIfNext(more, 129));  // longer than the buffer
}

}  // namespace
