/*
 * Defines the memo's MemoDBSchema, converts a memo to and from a schema record, and encodes it in
 * the desktop blob layout. ConvertFromSchema keeps text and privacy in the memo, reads categories
 * separately, and packs every other column into a new memo blob. ConvertToSchema unpacks that blob
 * into the next record it builds. calulateRawSize gives the byte count fillBuffer writes, so
 * callers size the buffer with it first; extractFromBuffer reads the same layout and accepts
 * cut-short input.
 */
#include "plugins/notebase/IMemoDescriptor.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "agents/condworks/IConduitEngine.h"

namespace {

constexpr unsigned char kFlagPrivacy = 0x01;
constexpr unsigned char kFlagCategories = 0x02;

// The text from pos up to its NUL or the end of the buffer; pos moves past the NUL.
std::string ReadText(const unsigned char* in, unsigned int size, unsigned int& pos) {
  unsigned int end = pos;
  while (end < size && in[end] != 0) ++end;
  std::string text(reinterpret_cast<const char*>(in) + pos, end - pos);
  // Without a NUL the text runs to the end and pos becomes size, so every later read returns an
  // empty text.
  pos = end < size ? end + 1 : size;
  return text;
}

}  // namespace

SmartPtr<CSchemaDefinition> IMemoDescriptor::CreateSchema(IConduitEngine* engine) {
  SmartPtr<CSchemaDefinition> schema = engine->CreateSchemaDefinition("MemoDBSchema");
  SmartPtr<CColumnDefinition> text =
      engine->CreateColumnDefinition(kTextColumn, kTextMaxSize, kColumnVarChar, 4, "100", "note", false);
  SmartPtr<CColumnDefinition> privacy =
      engine->CreateColumnDefinition(kPrivateColumn, 0, kColumnBool, 4, "Private", "Is Private", false);
  SmartPtr<CColumnDefinition> blob =
      engine->CreateColumnDefinition(kBlobColumn, 0, kColumnBlob, 4, "Blob", "DeskTop Blob", false);
  text->SetMandatory(true);
  schema->AddColumn(text.get());
  schema->AddColumn(privacy.get());
  schema->AddColumn(blob.get());
  return schema;
}

SmartPtr<CSchemaRecord> IMemoDescriptor::ConvertToSchema(CSchemaDefinition* schema) {
  SmartPtr<CSchemaRecord> record = schema->CreateRecord();
  const CString text = GetDescription();
  // The text is passed with the explicit length taken from the CString.
  record->AddVarChar(kTextColumn, std::string(text.GetString(), static_cast<size_t>(text.GetLength())),
                     kTextMaxSize);
  SetSchemaCategories(record.get(), GetCategories());
  record->AddBool(kPrivateColumn, GetIsPrivate() != 0);
  SmartPtr<CBlobPrimitive> saved = GetMemoBlob();
  // UnPackBlob gets a copy of the memo's blob, or an empty blob when the memo has none, so the
  // memo's own blob object is never handed over.
  SmartPtr<CBlobPrimitive> copy(saved.Exists() ? new CBlobPrimitive(*saved) : new CBlobPrimitive);
  UnPackBlob(copy.get(), record.get());
  return record;
}

void IMemoDescriptor::ConvertFromSchema(CSchemaRecord* record) {
  SmartPtr<CBlobPrimitive> others(new CBlobPrimitive);
  const unsigned int n = record->GetSize();
  for (unsigned int i = 0; i < n; ++i) {
    SmartPtr<CColumnEntry> entry = record->GetItem(i);
    if (entry.IsNull()) continue;
    switch (entry->GetColumnID()) {
      case kTextColumn:
        SetDescription(CString(entry->GetVarChar()));
        break;
      case kPrivateColumn:
        SetIsPrivate(entry->GetBool());
        break;
      // Categories are read from the whole record after the loop. An incoming blob column is
      // dropped rather than packed into the new blob.
      case kCategoryColumn:
      case kBlobColumn:
        break;
      default:
        PackBlob(entry.get(), others.get());
        break;
    }
  }
  SetCategories(GetSchemaCategories(record));
  // The new blob replaces the old one even when no unknown column was seen.
  SetMemoBlob(others);
}

unsigned int IMemoDescriptor::calulateRawSize() {
  const unsigned int description = static_cast<unsigned int>(GetDescription().GetLength());
  const unsigned int categories = static_cast<unsigned int>(GetCategories().GetLength());
  // The size is two header bytes plus the description and its NUL, plus the categories and their
  // NUL when there are any. For "abc" and "Work" that is 3 + 4 + 4 = 11. A privacy text is never
  // counted.
  return categories == 0 ? description + 3 : description + categories + 4;
}

void IMemoDescriptor::fillBuffer(unsigned char* out) {
  const CString description = GetDescription(), categories = GetCategories();
  // Only the categories flag is ever set; neither the privacy bit nor a privacy text is written.
  out[0] = categories.IsEmpty() ? 0 : kFlagCategories;
  out[1] = 0;
  unsigned int pos = 2;
  std::memcpy(out + pos, description.GetString(), static_cast<size_t>(description.GetLength()));
  pos += static_cast<unsigned int>(description.GetLength());
  out[pos++] = 0;
  if (categories.IsEmpty()) return;
  std::memcpy(out + pos, categories.GetString(), static_cast<size_t>(categories.GetLength()));
  pos += static_cast<unsigned int>(categories.GetLength());
  out[pos] = 0;
}

void IMemoDescriptor::extractFromBuffer(const unsigned char* in, unsigned int size) {
  // A null buffer is read as an empty one.
  if (!in) size = 0;
  const unsigned char flags = size > 0 ? in[0] : 0;
  unsigned int pos = size < 2 ? size : 2;
  // Privacy changes only when its flag is present, and then it becomes whether the text parses to
  // a nonzero decimal. Without the flag the earlier value stays.
  if (flags & kFlagPrivacy) SetIsPrivate(std::strtol(ReadText(in, size, pos).c_str(), nullptr, 10) != 0);
  SetDescription(CString(ReadText(in, size, pos)));
  // Without the categories flag the categories are cleared.
  SetCategories(flags & kFlagCategories ? CString(ReadText(in, size, pos)) : CString());
}
