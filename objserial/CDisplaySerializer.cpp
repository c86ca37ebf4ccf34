/*
 * Prints objects and serial events as indented text, two spaces per level. CRepManuSink wraps each
 * object as a representable for a CDisplayRepSink, which prints its description and then, one
 * level deeper, either its components or its recipe. A recipe prints as @ and its reference id,
 * then its factory's recipe, then its own components. The open set holds the recipes on the
 * current path, so a cycle prints (above) and stops. CDisplaySerializer writes a braced block for
 * each mark and a hex line for each primitive.
 */
#include "objserial/CDisplaySerializer.h"

#include "objmodel/CNamedRepresentable.h"
#include "objmodel/HexText.h"

bool CRepManuSink::OnItem(IManufacturable* item) {
  SmartPtr<IRepresentable> wrapped(new CManufacturableRepresentative(item, "Item"));
  return sink->OnItem(wrapped.get());
}

// --- CDisplayRepSink

bool CDisplayRepSink::OnBegin() {
  // Each stream starts unindented, and a cancel or an end resets the depth too.
  level = 0;
  return true;
}
bool CDisplayRepSink::OnItem(IRepresentable* item) {
  log(item);
  return true;
}
bool CDisplayRepSink::OnCancel() {
  level = 0;
  return true;
}
bool CDisplayRepSink::OnEnd() {
  level = 0;
  return true;
}

void CDisplayRepSink::indent() {
  for (int i = 0; i < level; ++i) out << "  ";
}

void CDisplayRepSink::log(IRepresentable* r) {
  indent();
  if (!r) {
    out << "(NULL)\n";
    return;
  }
  out << r->Description() << '\n';
  // Children print one level deeper, and the level is restored before returning so that siblings
  // line up.
  ++level;
  if (r->IsTraversable()) {
    SmartPtr<ITraversable> traversable = r->GetTraversable();
    log(traversable.get());
  } else if (r->IsManufacturable()) {
    SmartPtr<IManufacturable> m = r->GetManufacturable();
    // A null object gives a null recipe, which logRecipe prints as (NULL).
    SmartPtr<IRecipe> recipe = m.Exists() ? m->GetRecipe() : nullptr;
    logRecipe(recipe.get());
  }
  --level;
}

void CDisplayRepSink::log(ITraversable* t) {
  if (!t) {
    indent();
    out << "(NULL)\n";
    return;
  }
  SmartPtr<IRepresentableIterator> components = t->GetComponents();
  while (components.Exists() && components->HasMoreElements()) {
    SmartPtr<IRepresentable> component = components->GetNextElement();
    log(component.get());
  }
}

// An object that refers back to one being printed shows only its recipe line: cycles end there.
void CDisplayRepSink::logRecipe(IRecipe* r) {
  if (r) {
    indent();
    out << '@' << r->GetReferenceId();
    if (open.count(r)) {
      out << " (above)\n";
      return;
    }
    SmartPtr<IFactory> factory = r->GetFactory();
    logFactory(factory.get());
  }
  if (r) open.insert(r);
  // A null recipe falls through to log, which prints (NULL). Otherwise the recipe stays in open
  // only while its components print, so a sibling that refers to it later prints in full again.
  log(static_cast<ITraversable*>(r));
  if (r) open.erase(r);
}

void CDisplayRepSink::logFactory(IFactory* f) {
  if (!f) {
    // Ends the @id line when the recipe has no factory.
    out << '\n';
    return;
  }
  out << " Factory\n";
  ++level;
  SmartPtr<IRecipe> recipe = f->GetRecipe();
  // The factory's own recipe prints one level under the @id line and gets the same cycle check.
  logRecipe(recipe.get());
  --level;
}

CDisplayManuSink::CDisplayManuSink(std::ostream& out) : CRepManuSink(new CDisplayRepSink(out)) {}

// --- CDisplaySerializer

void CDisplaySerializer::indent() {
  for (int i = 0; i < level; ++i) out << "  ";
}

bool CDisplaySerializer::OnBegin() {
  out << "// Begin Serialization\n";
  return true;
}
bool CDisplaySerializer::OnMarkBegin() {
  indent();
  out << "{\n";
  ++level;
  return true;
}
bool CDisplaySerializer::OnPrimitiveBegin() {
  indent();
  return true;
}
bool CDisplaySerializer::OnPrimitiveNextByte(unsigned char b) {
  // Each byte prints as two hex digits with no separator, all on the primitive's line.
  out << skarn::HexDigits(b, 2);
  return true;
}
bool CDisplaySerializer::OnPrimitiveEnd() {
  out << '\n';
  return true;
}
bool CDisplaySerializer::OnMarkEnd() {
  // The level drops before indenting so that the closing brace lines up with its opener.
  --level;
  indent();
  out << "}\n";
  return true;
}
bool CDisplaySerializer::OnCancel() {
  out << "// Cancel Serialization\n";
  return true;
}
bool CDisplaySerializer::OnEnd() {
  out << "// End Serialization\n";
  return true;
}
