/*
 * Implements a column definition and its factory. A definition keeps a fixed 32-byte name, a
 * separate view name that starts as that name's text, numeric column metadata and a default value
 * held as an IDatum. Each typed SetDefault method wraps its argument through the matching
 * converter and hands it to SetDefaultValue. Composition registers each member with an ICompose
 * under a label, with the default value going through a TRefMaker. The factory creates definitions
 * from a DbColumnDefn, or blank ones as recipes, and lends definitions its datum creator.
 */
#include "schemakit/CColumnDefinition.h"

#include <algorithm>
#include <cstring>

#include "objmodel/CRefMaker.h"
#include "schemakit/CColumnEntry.h"

namespace {

// Size of the stored name, which need not end in a NUL.
constexpr ULONG kNameBytes = 32;

std::string NameText(const char* name) {
  // Reads up to 32 bytes and stops at the first NUL, so an unterminated name still yields at most
  // 32 characters.
  return std::string(name, strnlen(name, kNameBytes));
}

}  // namespace

CColumnDefinition::CColumnDefinition(CColumnDefinitionFactory* factory) : CBaseComponent(factory) {}

CColumnDefinition::CColumnDefinition(CColumnDefinitionFactory* factory, const DbColumnDefn& description,
                                     bool keepOrder)
    : CBaseComponent(factory),
      columnID(description.columnID),
      maxSize(description.maxSize),
      type(description.type),
      attributes(description.attributes),
      errorCode(description.errorCode),
      keepOrder(keepOrder) {
  // Copies all 32 name bytes as given; the view name starts as their text.
  std::memcpy(name, description.name, sizeof name);
  viewName = NameText(name);
}

unsigned int CColumnDefinition::GetName(char* buffer, ULONG count) const {
  // Copies min(count, 32) raw bytes with no terminator added: count 40 copies and returns 32, and
  // count 0 copies nothing.
  const ULONG n = std::min(count, kNameBytes);
  if (n) std::memcpy(buffer, name, n);
  return static_cast<unsigned int>(n);
}

unsigned int CColumnDefinition::GetViewName(char* buffer, ULONG count) const {
  const ULONG n = std::min(count, kNameBytes);
  const ULONG text = std::min<ULONG>(n, viewName.size());
  if (text) std::memcpy(buffer, viewName.data(), text);
  // Pads with zeros after the text: for view name "Amount" and count 10, six characters and four
  // zeros are written and 10 is returned. A view name longer than the span is cut with no
  // terminator.
  if (n > text) std::memset(buffer + text, 0, n - text);
  return static_cast<unsigned int>(n);
}

void CColumnDefinition::SetViewName(const char* text) {
  // A null argument resets the view name to the stored name's text.
  viewName = text ? std::string(text) : NameText(name);
}

int CColumnDefinition::CompareColumnDefinition(CColumnDefinition* other) const {
  // Ordering uses columnID alone; a null other ranks below this definition.
  if (!other) return 1;
  if (columnID == other->columnID) return 0;
  return columnID < other->columnID ? -1 : 1;
}

void CColumnDefinition::SetDefaultBool(bool v) {
  SetDefaultValue(BoolToIDatum(v).get());
}
void CColumnDefinition::SetDefaultChar(char v) {
  SetDefaultValue(CharToIDatum(v).get());
}
void CColumnDefinition::SetDefaultDate(unsigned short v) {
  SetDefaultValue(DateToIDatum(v).get());
}
void CColumnDefinition::SetDefaultDateTime(ULONG v) {
  // The ULONG value is narrowed to unsigned int before conversion.
  SetDefaultValue(DateTimeToIDatum(static_cast<unsigned int>(v)).get());
}
void CColumnDefinition::SetDefaultTime(ULONG v) {
  SetDefaultValue(TimeToIDatum(static_cast<unsigned int>(v)).get());
}
void CColumnDefinition::SetDefaultFloat(float v) {
  SetDefaultValue(FloatToIDatum(v).get());
}
void CColumnDefinition::SetDefaultInt8(signed char v) {
  SetDefaultValue(Int8ToIDatum(v).get());
}
void CColumnDefinition::SetDefaultInt16(short v) {
  SetDefaultValue(Int16ToIDatum(v).get());
}
void CColumnDefinition::SetDefaultInt32(int v) {
  SetDefaultValue(Int32ToIDatum(v).get());
}
void CColumnDefinition::SetDefaultInt64(int64_t v) {
  SetDefaultValue(Int64ToIDatum(v).get());
}
void CColumnDefinition::SetDefaultUInt8(unsigned char v) {
  SetDefaultValue(UInt8ToIDatum(v).get());
}
void CColumnDefinition::SetDefaultUInt16(unsigned short v) {
  SetDefaultValue(UInt16ToIDatum(v).get());
}
void CColumnDefinition::SetDefaultUInt32(unsigned int v) {
  SetDefaultValue(UInt32ToIDatum(v).get());
}
void CColumnDefinition::SetDefaultUInt64(uint64_t v) {
  SetDefaultValue(UInt64ToIDatum(v).get());
}

void CColumnDefinition::SetDefaultBlob(const unsigned char* bytes, ULONG length) {
  // A null byte pointer makes an empty blob whatever the length.
  SmartPtr<CBlob> blob(new CBlob(bytes, bytes ? static_cast<unsigned int>(length) : 0));
  SetDefaultValue(BlobToIDatum(blob.get()).get());
}

void CColumnDefinition::SetDefaultEntryValue(CColumnEntry* entry) {
  // A null entry leaves the default unchanged.
  if (entry) SetDefaultValue(entry->GetValue().get());
}

SmartPtr<CColumnEntry> CColumnDefinition::CreateColumnEntry(IDatum* value) {
  return SmartPtr<CColumnEntry>(new CColumnEntry(this, value));
}

SmartPtr<CColumnEntry> CColumnDefinition::GetDefaultColumnEntry() {
  return CreateColumnEntry(defaultValue.get());
}

SmartPtr<IRecipe> CColumnDefinition::CreateRecipe() {
  return SmartPtr<IRecipe>(new CColumnEntry(this));
}

SmartPtr<IDatumCreatorBase> CColumnDefinition::GetIDatumCreator() {
  SmartPtr<IFactory> factory = GetFactory();
  auto* columns = dynamic_cast<CColumnDefinitionFactory*>(factory.get());
  // Returns an empty pointer when the owning factory is not a CColumnDefinitionFactory.
  return columns ? columns->GetIDatumCreator() : SmartPtr<IDatumCreatorBase>();
}

void CColumnDefinition::Composition(ICompose* c) {
  AddBool(c, keepOrder, "ordered");
  AddUINT32(c, columnID, "ID");
  AddUINT32(c, maxSize, "MaxSize");
  AddUINT8(c, type, "Type");
  AddUINT8(c, attributes, "Attributes");
  AddUINT32(c, errorCode, "ErrCode");
  AddCharArray(c, name, sizeof name, "Name");
  AddString(c, viewName, "view name");
  // The default value is registered through a TRefMaker bound to defaultValue's address.
  SmartPtr<TRefMaker<SmartPtr<IDatum>, IDatum>> maker(
      new TRefMaker<SmartPtr<IDatum>, IDatum>(this, &defaultValue));
  AddManufacturable(c, maker.get(), "defaultValue");
  AddBool(c, mandatory, "mandatory");
  AddUINT32(c, conditionalID, "ConditionalId");
}

// --- CColumnDefinitionFactory

CColumnDefinitionFactory::CColumnDefinitionFactory(IFactory* own, IDatumCreator* creator)
    : CBaseComponent(own), CDatumCreatorHolder(creator) {}

SmartPtr<CColumnDefinition> CColumnDefinitionFactory::CreateColumnDefinition(const DbColumnDefn& description,
                                                                             bool keepOrder) {
  return SmartPtr<CColumnDefinition>(new CColumnDefinition(this, description, keepOrder));
}

SmartPtr<IRecipe> CColumnDefinitionFactory::CreateRecipe() {
  // A recipe is a definition built with the factory alone, its other members left at their
  // in-class defaults.
  return SmartPtr<IRecipe>(new CColumnDefinition(this));
}

void CColumnDefinitionFactory::Composition(ICompose* c) {
  using Maker = TRefMaker<SmartPtr<IDatumCreator>, IDatumCreator>;
  // Binds the composed datum creator to the creator slot this factory holds.
  SmartPtr<Maker> maker(new Maker(this, &HeldCreator()));
  AddManufacturable(c, maker.get(), "DatumCreator");
}
