#include <gtest/gtest.h>

#include "platform/mfc/MFC.h"

namespace {

TEST(GdiWrapperTest, SelectingReturnsThePreviousObjectAndDrawingReachesTheBitmap) {
  CClientDC screen(nullptr);
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 20, 10));
  CBitmap* oldBitmap = memory.SelectObject(&bitmap);
  ASSERT_NE(oldBitmap, nullptr);

  memory.FillSolidRect(CRect(0, 0, 20, 10), RGB(255, 255, 255));
  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  CPen* oldPen = memory.SelectObject(&red);
  memory.MoveTo(0, 5);
  memory.LineTo(20, 5);
  EXPECT_EQ(memory.GetPixel(10, 5), RGB(255, 0, 0));
  EXPECT_EQ(memory.GetPixel(10, 2), RGB(255, 255, 255));
  // The pen handed back is the DC's earlier one, and selecting it again gives ours back.
  EXPECT_EQ(memory.SelectObject(oldPen), &red);
  memory.SelectObject(oldBitmap);
}

TEST(GdiWrapperTest, ObjectsOwnTheirHandlesUntilDetached) {
  HGDIOBJ kept = nullptr;
  {
    CBrush brush(RGB(1, 2, 3));
    ASSERT_NE(brush.m_hObject, nullptr);
    EXPECT_EQ(CGdiObject::FromHandle(brush.m_hObject), &brush);
    kept = brush.Detach();
  }
  EXPECT_EQ(GetObjectType(kept), OBJ_BRUSH);
  // A handle without an object gets a temporary one of the right kind.
  CGdiObject* wrapper = CGdiObject::FromHandle(kept);
  EXPECT_NE(dynamic_cast<CBrush*>(wrapper), nullptr);
  DeleteObject(kept);
}

TEST(GdiWrapperTest, RectanglesNormaliseIntersectAndMove) {
  CRect r(10, 20, 0, 5);
  r.NormalizeRect();
  EXPECT_EQ(r, CRect(0, 5, 10, 20));
  EXPECT_EQ(r & CRect(5, 0, 30, 10), CRect(5, 5, 10, 10));
  r.OffsetRect(CPoint(1, 1));
  EXPECT_EQ(r.TopLeft(), CPoint(1, 6));
  EXPECT_EQ(r.Size(), CSize(10, 15));
  EXPECT_TRUE(r.PtInRect(CPoint(1, 6)));
  EXPECT_FALSE(r.PtInRect(CPoint(11, 6)));
}

}  // namespace
