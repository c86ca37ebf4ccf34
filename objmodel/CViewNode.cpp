/*
 * Implements the text-view nodes; each gives a one-line description and, on Expand, adds newly
 * created children to an IShowNode. Manufacturable nodes show factory and recipe, and
 * representable nodes dispatch on the component's capabilities. Primitive nodes split byte ranges
 * into power-of-16 chunks down to 16-byte hex lines. Nesting nodes group a flat array by the
 * elements' nesting markers, and CManuTree roots that grouping over the array its sink fills.
 */
#include "objmodel/CViewNode.h"

#include "objmodel/HexText.h"
#include "objmodel/INestable.h"

// --- CManuViewNode

std::string CManuViewNode::Description() {
  return Prefix() + (manufacturable.Exists() ? manufacturable->KnownAs() : std::string("null"));
}

std::string CManuViewNode::Description(IManufacturable* m) {
  return StandardPrefix() + (m ? m->KnownAs() : std::string("null"));
}

void CManuViewNode::Activate() {
  if (manufacturable.Exists()) manufacturable->Activate();
}

void CManuViewNode::Expand(IShowNode* show) {
  if (manufacturable.IsNull()) return;
  SmartPtr<IRecipe> recipe = manufacturable->GetRecipe();
  if (recipe.Exists()) {
    SmartPtr<IFactory> factory = recipe->GetFactory();
    show->AddNode(new CFactoryViewNode(factory.get()));
  }
  // The recipe node is added even without a recipe; it then reads "null" and has no children.
  show->AddNode(new CRecipeViewNode(recipe.get()));
}

CFactoryViewNode::CFactoryViewNode(IFactory* factory) : CManuViewNode(factory) {}

// --- CManufactuableViewNode

CManufactuableViewNode::CManufactuableViewNode(IManufacturable* m)
    : CManuViewNode(m), describable(dynamic_cast<IDescribable*>(m)) {}

std::string CManufactuableViewNode::Description() {
  return describable ? describable->Description() : CManuViewNode::Description();
}

void CManufactuableViewNode::Expand(IShowNode* show) {
  // When the object describes itself, the plain manufacturable node moves down one level as a
  // child, so factory and recipe stay reachable.
  if (describable)
    show->AddNode(new CManuViewNode(manufacturable.get()));
  else
    CManuViewNode::Expand(show);
  if (auto* expandable = dynamic_cast<IExpandable*>(manufacturable.get())) expandable->Expand(show);
}

// --- CRecipeViewNode

std::string CRecipeViewNode::Description() {
  unsigned int id = recipe.Exists() ? recipe->GetReferenceId() : 0;
  // The id is printed signed, so 0xFFFFFFFF reads as -1; a null recipe shows id 0.
  return "IRecipe[" + std::to_string(static_cast<int32_t>(id)) +
         "]:" + (recipe.Exists() ? recipe->RecipeKnownAs() : std::string("null"));
}

void CRecipeViewNode::Expand(IShowNode* show) {
  if (recipe.Exists()) recipe->Expand(show);
}

// --- CRepresentableViewNode

std::string CRepresentableViewNode::Description() {
  return representable.Exists() ? representable->Description() : "null";
}

void CRepresentableViewNode::Expand(IShowNode* show) {
  if (representable.IsNull()) return;
  if (representable->IsManufacturable()) {
    SmartPtr<IManufacturable> m = representable->GetManufacturable();
    show->AddNode(new CManufactuableViewNode(m.get()));
  }
  if (representable->IsTraversable()) {
    SmartPtr<ITraversable> traversable = representable->GetTraversable();
    SmartPtr<IRepresentableIterator> components =
        traversable.Exists() ? traversable->GetComponents() : nullptr;
    while (components.Exists() && components->HasMoreElements()) {
      SmartPtr<IRepresentable> component = components->GetNextElement();
      show->AddNode(new CRepresentableViewNode(component.get()));
    }
  }
  if (representable->IsPrimitive()) {
    SmartPtr<IPrimitive> primitive = representable->GetPrimitive();
    show->AddNode(new CPrimitiveViewNode(primitive.get()));
  }
}

// --- CPrimitiveViewNode

CPrimitiveViewNode::CPrimitiveViewNode(IPrimitive* p) : primitive(p), start(0), end(p ? p->GetLength() : 0) {}

CPrimitiveViewNode::CPrimitiveViewNode(IPrimitive* p, unsigned int start, unsigned int end)
    : primitive(p), start(start), end(end) {}

std::string CPrimitiveViewNode::Description() {
  // Example: start 0, end 0x100 spans 256 bytes and reads "[0x00000000 - 0x000000ff]". Ranges of
  // 16 bytes or fewer print as one hex line.
  if (end - start > 16) {
    return "[" + skarn::HexValue(start, 4) + " - " + skarn::HexValue(end - 1, 4) + "]";
  }
  return LineDescription(primitive.get(), start, end);
}

std::string CPrimitiveViewNode::LineDescription(IPrimitive* p, unsigned int start, unsigned int end) {
  if (!p) return "";
  // Clamped to the primitive's length, so a range past its end prints only existing bytes. Bytes
  // outside 0x20 to 0x7f print as a dot.
  unsigned int cut = std::min(end, p->GetLength());
  std::string hex, characters;
  for (unsigned int i = start; i < cut; ++i) {
    unsigned char byte = p->GetData(i);
    hex += skarn::HexDigits(byte, 2) + " ";
    characters += byte >= 0x20 && byte <= 0x7f ? static_cast<char>(byte) : '.';
  }
  return hex + " " + characters;
}

void CPrimitiveViewNode::Expand(IShowNode* show) {
  const unsigned int range = end - start;
  if (primitive.IsNull() || range <= 16) return;
  uint64_t step = 16;
  while (step * 16 < range && step < 0x10000000) step *= 16;
  // 64-bit arithmetic keeps from + step from wrapping near the top of the 32-bit range.
  for (uint64_t from = start; from < end; from += step) {
    auto to = static_cast<unsigned int>(std::min<uint64_t>(from + step, end));
    show->AddNode(new CPrimitiveViewNode(primitive.get(), static_cast<unsigned int>(from), to));
  }
}

// --- CNestingViewNode

std::string CNestingViewNode::Description() {
  return "--[" + std::to_string(static_cast<int>(last - first)) + "]--";
}

// An opener (+1) shows at its own level; the elements up to its matching closer become one
// nested node; the closer follows at the opener's level.
void CNestingViewNode::Expand(IShowNode* show) {
  if (array.IsNull()) return;
  int depth = 0;
  unsigned int groupStart = first;
  for (unsigned int i = first; i < last;) {
    SmartPtr<IManufacturable> element = array->GetItem(i);
    ++i;
    auto* nestable = dynamic_cast<INestable*>(element.get());
    int nesting = nestable ? nestable->Nesting() : 0;
    // A closer lowers depth before the test so that it ends its group. An opener raises depth only
    // after the test, so the opener itself is shown at the outer level.
    if (nesting < 0) depth += nesting;
    if (i == last || depth <= 0) {
      // Example: markers +1, 0, -1, 0 on A, B, C, D give A, a nested node over B alone, C, D.
      // Reaching the end of the range closes any group still open.
      if (i - groupStart > 1) show->AddNode(new CNestingViewNode(array.get(), groupStart, i - 1));
      show->AddNode(new CManufactuableViewNode(element.get()));
      groupStart = i;
    }
    if (nesting > 0) depth += nesting;
  }
}

// --- CManuTree

CManuTree::CManuTree() : array(new CManufacturableArraySink) {}

std::string CManuTree::Description() {
  return std::to_string(static_cast<int>(array->GetSize())) + " items";
}

void CManuTree::Expand(IShowNode* show) {
  // A temporary nesting node over the whole array does the grouping, so the root's children are
  // the grouped elements themselves.
  SmartPtr<CNestingViewNode> all(new CNestingViewNode(array.get(), 0, array->GetSize()));
  all->Expand(show);
}

SmartPtr<IManufacturableSink> CManuTree::GetSink() {
  return SmartPtr<IManufacturableSink>(array.get());
}

// --- CExpandableComponent

void CExpandableComponent::Expand(IShowNode* show) {
  SmartPtr<IRepresentableIterator> components = GetExpandableComponenets();
  while (components.Exists() && components->HasMoreElements()) {
    SmartPtr<IRepresentable> component = components->GetNextElement();
    show->AddNode(new CRepresentableViewNode(component.get()));
  }
}

SmartPtr<ITraversable> CExpandableComponent::GetExpandableTraversable() {
  // Null when the deriving class is not traversable; Expand then adds no children.
  return SmartPtr<ITraversable>(dynamic_cast<ITraversable*>(this));
}

SmartPtr<IRepresentableIterator> CExpandableComponent::GetExpandableComponenets() {
  SmartPtr<ITraversable> traversable = GetExpandableTraversable();
  return traversable.Exists() ? traversable->GetComponents() : nullptr;
}
