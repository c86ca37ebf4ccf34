/*
 * Checks the runtime class data that the DECLARE and IMPLEMENT macros attach to CObject
 * subclasses: class name, object size, base link, kind tests, checked downcasts and creation by
 * class or by name. CShape has only dynamic type information, while CCircle is also dynamically
 * creatable. That is why CreateObject builds a CCircle and returns null for CShape.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/CObject.h"

namespace {

class CShape : public CObject {
  DECLARE_DYNAMIC(CShape)
};

class CCircle : public CShape {
  DECLARE_DYNCREATE(CCircle)

 public:
  // A non-zero default, so the creation test can tell that the default constructor ran.
  int m_radius = 7;
};

}  // namespace

IMPLEMENT_DYNAMIC(CShape, CObject)
IMPLEMENT_DYNCREATE(CCircle, CShape)

TEST(CObject, RuntimeClassesKnowTheirNameBaseAndKind) {
  CCircle circle;
  CRuntimeClass* c = circle.GetRuntimeClass();
  EXPECT_STREQ(c->m_lpszClassName, "CCircle");
  EXPECT_EQ(c->m_nObjectSize, static_cast<int>(sizeof(CCircle)));
  EXPECT_EQ(c->m_pBaseClass, RUNTIME_CLASS(CShape));
  EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CShape)));
  EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CObject)));
  // IsDerivedFrom follows the base chain upward only, so a base class is never derived from its
  // subclass.
  EXPECT_FALSE(RUNTIME_CLASS(CShape)->IsDerivedFrom(RUNTIME_CLASS(CCircle)));
  CObject* asObject = &circle;
  EXPECT_EQ(DYNAMIC_DOWNCAST(CCircle, asObject), &circle);
  CShape shapeOnly;
  asObject = &shapeOnly;
  // The object is only a CShape, so the checked downcast to CCircle gives null.
  EXPECT_EQ(DYNAMIC_DOWNCAST(CCircle, asObject), nullptr);
}

TEST(CObject, DynamicCreationByClassAndByName) {
  std::unique_ptr<CObject> made(RUNTIME_CLASS(CCircle)->CreateObject());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<CCircle*>(made.get())->m_radius, 7);
  EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);  // not dynamically creatable
  // FromName finds the class registered under exactly this name.
  EXPECT_EQ(CRuntimeClass::FromName("CCircle"), RUNTIME_CLASS(CCircle));
  EXPECT_EQ(CRuntimeClass::FromName("ccircle"), nullptr);  // names compare with case
  EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
  std::unique_ptr<CObject> byName(CRuntimeClass::CreateObject("CCircle"));
  EXPECT_TRUE(byName && byName->IsKindOf(RUNTIME_CLASS(CCircle)));
}
