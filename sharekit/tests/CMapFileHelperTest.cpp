/*
 * Checks CMapFileHelper, which creates or opens a named shared mapping. The mapping's first bytes
 * hold a header with two values set by the creator and the size of the stored data. A view must be
 * mapped before data can be set or read. The mapping lasts as long as any helper object still
 * holds it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "sharekit/CMapFileHelper.h"

TEST(CMapFileHelper, CreatorWritesTheHeaderAndOpenersShareTheData) {
  CMapFileHelper creator;
  EXPECT_FALSE(creator.DoesMapExist("Local\\Test Map"));
  ASSERT_TRUE(creator.CreateOrOpenMap(TRUE, "Local\\Test Map", 256, 7, 9));
  ASSERT_TRUE(creator.MapView());
  EXPECT_TRUE(creator.DoesMapExist("Local\\Test Map"));
  // The header sits just before the data buffer.
  const auto* header = static_cast<const CMapFileHeader*>(creator.GetDataBuffer()) - 1;
  EXPECT_EQ(header->m_firstValue, 7u);
  EXPECT_EQ(header->m_secondValue, 9u);
  char text[] = "shared bytes";
  EXPECT_TRUE(creator.SetData(text, sizeof text));
  EXPECT_EQ(creator.GetDataSize(), sizeof text);

  // Creating again finds it existing: nothing held, nothing changed.
  CMapFileHelper second;
  // Creating a name that already exists fails and leaves the object holding nothing. Opening it
  // succeeds and sees the creator's data.
  EXPECT_FALSE(second.CreateOrOpenMap(TRUE, "Local\\Test Map", 256, 1, 1));
  EXPECT_TRUE(second.CreateOrOpenMap(FALSE, "Local\\Test Map", 256, 1, 1));
  ASSERT_TRUE(second.MapView());
  EXPECT_EQ(second.GetDataSize(), sizeof text);
  EXPECT_STREQ(static_cast<const char*>(second.GetDataBuffer()), "shared bytes");
  EXPECT_EQ(header->m_firstValue, 7u);  // an opener writes no header
  // A failed call on an object that holds a mapping still reports it holds one.
  EXPECT_TRUE(second.CreateOrOpenMap(FALSE, "Local\\No Such Map", 256, 1, 1));
}

TEST(CMapFileHelper, DataLargerThanTheMappingIsRefused) {
  CMapFileHelper map;
  ASSERT_TRUE(map.CreateOrOpenMap(TRUE, "Small", 64, 1, 1));
  char bytes[64] = {};
  // SetData needs a view. With one, 40 of the 64 bytes fit and 41 do not, so the header takes 24
  // bytes.
  EXPECT_FALSE(map.SetData(bytes, 40));  // no view yet
  ASSERT_TRUE(map.MapView());
  EXPECT_TRUE(map.SetData(bytes, 40));
  EXPECT_FALSE(map.SetData(bytes, 41));
  EXPECT_EQ(map.GetDataSize(), 40u);
  EXPECT_TRUE(map.UnmapView());
  // Unmapping a second time still succeeds, and after CloseMap no view can be made.
  EXPECT_TRUE(map.UnmapView());
  EXPECT_EQ(map.GetDataBuffer(), nullptr);
  EXPECT_TRUE(map.CloseMap());
  EXPECT_FALSE(map.MapView());
}

TEST(CMapFileHelper, TheMappingLivesWhileAnyHolderKeepsIt) {
  auto first = std::make_unique<CMapFileHelper>();
  ASSERT_TRUE(first->CreateOrOpenMap(TRUE, "Held", 64, 1, 1));
  {
    CMapFileHelper kept;
    kept.SetAutoClose(FALSE);
    ASSERT_TRUE(kept.CreateOrOpenMap(FALSE, "Held", 64, 1, 1));
    ASSERT_TRUE(kept.MapView());
    // Destroying the creator leaves the mapping alive because kept still holds it. Once kept
    // closes, the name no longer exists.
    first.reset();
    CMapFileHelper probe;
    EXPECT_TRUE(probe.DoesMapExist("Held"));
    EXPECT_TRUE(kept.CloseMap());
  }
  CMapFileHelper probe;
  EXPECT_FALSE(probe.DoesMapExist("Held"));
}
