#include "outside/tabula22/CBaseTable.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <vector>
#include <string>

#include "outside/tabula/Result.h"
#include "outside/tabula/TableFile.h"
#include "outside/tabula22/ArchiveText.h"
#include "outside/tabula22/FieldWriter.h"
#include "platform/base/CMemFile.h"
#include "platform/base/DebugOutput.h"
#include "outside/tabula22/CBaseRecord.h"
#include "platform/base/CArchiveException.h"
#include "platform/base/PathMap.h"

using namespace skarn::tabula;

IMPLEMENT_SERIAL(CBaseTable, CObject, 1)

namespace {

int yieldDisabled = 0;

// A classic file starts with the kind as a little-endian word; the engine writes its kind word
// high byte first, so it gets the kind with its bytes turned round.
uint32_t fileKind(DWORD kind) {
  return (kind & 0xFF) << 24 | (kind & 0xFF00) << 8 | (kind >> 8 & 0xFF00) | kind >> 24;
}

FieldType engineType(WORD type) {
  switch (type) {
    case TD_INTEGER:
      return FieldType::Integer;
    case TD_DATE:
      return FieldType::Time;
    case TD_STRING:
      return FieldType::String;
    case TD_BOOLEAN:
      return FieldType::Boolean;
    case TD_REPEAT:
      return FieldType::Repeat;
    default:
      return FieldType::None;
  }
}

// Engine field numbers: classic position p is field p + 3 (0-2 are the engine's record header).
Schema engineSchema(DWORD kind, const CBaseSchema& s) {
  std::vector<FieldType> types(size_t(s.GetFieldCount() + kHeaderFields), FieldType::None);
  for (int i = 0; i < kHeaderFields; ++i) types[size_t(i)] = FieldType::Integer;
  for (int p = 0; p < s.GetFieldCount(); ++p)
    types[size_t(p + kHeaderFields)] = engineType(s.GetFieldType(p));
  return Schema(fileKind(kind), std::move(types));
}

constexpr const char* kTableStringKey = "tableString";
constexpr const char* kNextIdKey = "nextRecordId";
const std::string kCategoryKey = "category.";

}  // namespace

void basetable_DisableYield(int disable) {
  yieldDisabled = disable;
}
int basetable_IsYieldDisabled() {
  return yieldDisabled;
}

CBaseTable::~CBaseTable() = default;

int CBaseTable::ConstructProperField(WORD type, CBaseField** field) {
  if (!field) return TD_FIELD_UNAVAILABLE;
  switch (type) {
    case TD_INTEGER:
      *field = new CIntegerField;
      return 0;
    case TD_DATE:
      *field = new CDateField;
      return 0;
    case TD_STRING:
      *field = new CStringField;
      return 0;
    case TD_BOOLEAN:
      *field = new CBoolField;
      return 0;
    case TD_REPEAT:
      *field = new CRepeateEvtField;
      return 0;
    default:
      *field = nullptr;
      return TD_FIELD_UNAVAILABLE;
  }
}

int CBaseTable::AppendBlankRecord(CBaseRecord& record) {
  int count = GetFieldCount();
  if (count == 0 || record.GetTable() != this) return TD_FIELD_UNAVAILABLE;
  if (uint32_t(m_fields.GetSize() + count) > CBaseFieldArray::kMaxSlots) return TD_TABLE_FULL;
  int base = m_fields.GetSize();
  for (int p = 0; p < count; ++p) {
    CBaseField* f = nullptr;
    ConstructProperField(m_schema->GetFieldType(p), &f);
    m_fields.Add(f);
  }
  record.alignTo(base);
  if (m_schema->GetRecordIdPos() >= 0)
    record.SetIntegerField(m_schema->GetRecordIdPos(), LONG(m_nextRecordId++));
  if (m_schema->GetRecordStatusPos() >= 0)
    record.SetIntegerField(m_schema->GetRecordStatusPos(), TD_STATUS_NEW);
  if (m_schema->GetPlacementPos() >= 0) record.SetIntegerField(m_schema->GetPlacementPos(), -1);
  if (m_schema->GetCategoryPos() >= 0) record.SetIntegerField(m_schema->GetCategoryPos(), 0);
  OnDataChange(0);
  return 0;
}

int CBaseTable::AlignFieldPointers(int baseIndex, CBaseRecord& record) {
  int count = GetFieldCount();
  if (count == 0 || baseIndex < 0 || baseIndex % count || baseIndex + count > m_fields.GetSize())
    return TD_FIELD_UNAVAILABLE;
  record.alignTo(baseIndex);
  return 0;
}

int CBaseTable::PurgeDeletedRecords() {
  int count = GetFieldCount();
  int statusPos = m_schema ? m_schema->GetRecordStatusPos() : -1;
  if (count == 0 || statusPos < 0) return 0;
  for (int base = m_fields.GetSize() - count; base >= 0; base -= count) {
    auto* status = dynamic_cast<CIntegerField*>(m_fields.GetAt(base + statusPos));
    if (status && !status->IsEmpty() && (status->GetValue() & TD_STATUS_DELETED)) {
      m_fields.RemoveAt(base, count);
      m_bDirty = TRUE;
    }
  }
  return 0;
}

void CBaseTable::SetTableDirty(BOOL dirty) {
  m_bDirty = dirty;
  if (!dirty) m_categories.SetDirty(FALSE);
}

void CBaseTable::OnDataChange(LONG) {
  m_bDirty = TRUE;
}

void CBaseTable::SetTableString(LPCTSTR text) {
  m_tableString = text;
  OnDataChange(0);
}

int CBaseTable::SaveTo(LPCTSTR path) {
  if (!m_schema || !path) return TD_WRITE_FAILED;
  const int count = GetFieldCount();
  RecordStore store(engineSchema(m_kind, *m_schema));
  store.setValue(kNextIdKey, std::to_string(m_nextRecordId));
  store.setValue(kTableStringKey, m_tableString.str());
  for (int i = 0; i < m_categories.GetCount(); ++i) {
    const CCategory* c = m_categories.GetAt(i);
    store.setValue(kCategoryKey + std::to_string(c->GetIndex()), c->GetName().str());
  }
  const Schema& s = store.schema();
  for (int base = 0; base + count <= m_fields.GetSize(); base += count) {
    Row row;
    for (int p = 0; p < count; ++p) {
      CBaseField* f = m_fields.GetAt(base + p);
      if (!f || f->IsEmpty()) continue;
      int field = p + kHeaderFields;
      if (auto* i = dynamic_cast<CIntegerField*>(f)) RowCodec::setNumber(s, row, field, i->GetValue());
      if (auto* d = dynamic_cast<CDateField*>(f)) RowCodec::setNumber(s, row, field, d->GetValue());
      if (auto* b = dynamic_cast<CBoolField*>(f)) RowCodec::setNumber(s, row, field, b->IsTrue());
      if (auto* t = dynamic_cast<CStringField*>(f)) RowCodec::setBytes(s, row, field, t->GetValue().str());
      if (auto* r = dynamic_cast<CRepeateEvtField*>(f)) RowCodec::setRepeat(s, row, field, r->toRule());
    }
    if (store.append(std::move(row)) < 0) return TD_WRITE_FAILED;
  }
  if (TableFile::write(skarn::PathMap::toLinux(path), store) != kOk) return TD_WRITE_FAILED;
  m_filePath = path;
  SetTableDirty(FALSE);
  return 0;
}

int CBaseTable::OpenFrom(LPCTSTR path, int) {
  if (!m_schema || !path) return TD_BAD_FILE;
  RecordStore store(engineSchema(m_kind, *m_schema));
  int rc = TableFile::read(skarn::PathMap::toLinux(path), store);
  if (rc == kFileMissing) return TD_FILE_MISSING;
  if (rc != kOk) return TD_BAD_FILE;

  const int count = GetFieldCount();
  const Schema& s = store.schema();
  DestroyAllFields();
  m_fields.Reserve(int(store.rows().size()) * count);
  for (const Row& row : store.rows()) {
    for (int p = 0; p < count; ++p) {
      CBaseField* f = nullptr;
      ConstructProperField(m_schema->GetFieldType(p), &f);
      m_fields.Add(f);
      if (!f) continue;
      int field = p + kHeaderFields;
      if (auto* i = dynamic_cast<CIntegerField*>(f)) {
        if (auto v = RowCodec::getNumber(s, row, field)) i->SetValue(LONG(*v));
      } else if (auto* d = dynamic_cast<CDateField*>(f)) {
        if (auto v = RowCodec::getNumber(s, row, field)) d->SetValue(TdDateType(*v));
      } else if (auto* b = dynamic_cast<CBoolField*>(f)) {
        if (auto v = RowCodec::getNumber(s, row, field)) b->SetValue(*v != 0);
      } else if (auto* t = dynamic_cast<CStringField*>(f)) {
        if (auto v = RowCodec::getBytes(s, row, field)) t->SetValue(CString(*v));
      } else if (auto* r = dynamic_cast<CRepeateEvtField*>(f)) {
        if (auto v = RowCodec::getRepeat(s, row, field)) r->fromRule(*v);
      }
    }
  }
  m_nextRecordId = DWORD(std::strtoul(store.value(kNextIdKey).c_str(), nullptr, 10));
  if (m_nextRecordId == 0) m_nextRecordId = 1;
  m_tableString = store.value(kTableStringKey);
  m_categories.DeleteAllCategories();
  for (const auto& [key, value] : store.values())
    if (key.starts_with(kCategoryKey))
      m_categories.Add(value.c_str(), std::atoi(key.c_str() + kCategoryKey.size()));
  m_filePath = path;
  SetTableDirty(FALSE);
  return 0;
}

namespace {

// The kind of an integer, date, string or boolean field of exactly the library's class, else 0.
WORD plainKindOf(const CBaseField& f) {
  switch (f.GetMyKind()) {
    case TD_INTEGER:
      return typeid(f) == typeid(CIntegerField) ? TD_INTEGER : 0;
    case TD_DATE:
      return typeid(f) == typeid(CDateField) ? TD_DATE : 0;
    case TD_STRING:
      return typeid(f) == typeid(CStringField) ? TD_STRING : 0;
    case TD_BOOLEAN:
      return typeid(f) == typeid(CBoolField) ? TD_BOOLEAN : 0;
    default:
      return 0;
  }
}

// Whether bits from ... from + count - 1 are all set.
bool allBitsSet(const uint64_t* bits, size_t from, size_t count) {
  while (count) {
    const size_t offset = from & 63, take = std::min<size_t>(64 - offset, count);
    const uint64_t mask = (take == 64 ? ~uint64_t(0) : (uint64_t(1) << take) - 1) << offset;
    if ((bits[from >> 6] & mask) != mask) return false;
    from += take;
    count -= take;
  }
  return true;
}

// An empty integer, date, boolean or string field of the library's own class, made in the arena.
inline CBaseField* makePlainField(skarn::tabula22::FieldArena& arena, WORD kind) {
  switch (kind) {
    case TD_INTEGER:
      return ::new (arena.AllocateHere(sizeof(CIntegerField))) CIntegerField;
    case TD_DATE:
      return ::new (arena.AllocateHere(sizeof(CDateField))) CDateField;
    case TD_BOOLEAN:
      return ::new (arena.AllocateHere(sizeof(CBoolField))) CBoolField;
    default:
      return ::new (arena.AllocateHere(sizeof(CStringField))) CStringField;
  }
}

// Whether the length bytes at a and b are the same (compared a word at a time).
bool sameBytes(const BYTE* a, const char* b, size_t length) {
  const auto word = [](const void* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  if (length < 8) return std::memcmp(a, b, length) == 0;
  for (size_t i = 0; i + 8 < length; i += 8)
    if (word(a + i) != word(b + i)) return false;
  return word(a + length - 8) == word(b + length - 8);
}

}  // namespace

void CBaseTable::makeBlankForms() {
  const std::vector<WORD>& types = m_schema->GetFieldTypes();
  m_blankForms.assign(types.size(), std::string());
  m_plainKinds.assign(types.size(), 0);
  for (size_t p = 0; p < types.size(); ++p) {
    CBaseField* made = nullptr;
    if (ConstructProperField(types[p], &made) != 0 || !made) continue;
    std::unique_ptr<CBaseField> field(made);
    if (!field->IsEmpty()) continue;
    m_plainKinds[p] = plainKindOf(*field);
    CMemFile memory;
    {
      CArchive ar(&memory, CArchive::store);
      field->Serialize(ar);
      ar.Close();
    }
    const auto length = size_t(memory.GetLength());
    BYTE* bytes = memory.Detach();
    m_blankForms[p].assign(reinterpret_cast<const char*>(bytes), length);
    std::free(bytes);
  }
}

void CBaseTable::ReadInFields(CArchive& ar) {
  // The slots are made here from the presence bits: every way out leaves each one set.
  const int count = GetFieldCount();
  const size_t size = m_fields.presentCount();
  if (size == 0) return;
  if (count == 0) {
    m_fields.appendNullSlots(size);
    for (size_t i = 0; i < size; ++i)
      if (m_fields.WasPresent(int(i))) AfxThrowArchiveException(CArchiveException::badSchema);
    return;
  }
  readSlots(ar);
}

// How the records of one pattern (CBaseFieldArray.h) lie in the file: runs of blank slots, whose
// blank forms lie back to back, and the stored slots between them.
struct CBaseTable::RecordScript {
  struct Step {
    uint32_t position = 0;  // the stored slot's, or the run's first
    uint32_t offset = 0;    // where the run's forms (or the stored slot's blank form) start in bytes
    uint32_t length = 0;    // the length of those forms
    bool blank = false;     // a run of blank slots
    uint64_t word = 0;      // forms of at most eight bytes: their bytes, in the word's order
  };
  uint32_t pattern = 0;
  std::vector<Step> steps;
  std::string bytes;
};

CBaseTable::RecordScript CBaseTable::scriptOf(uint32_t pattern) const {
  RecordScript script;
  script.pattern = pattern;
  const int32_t* ranks = m_fields.ranksOf(pattern);
  for (size_t p = 0; p < m_fields.m_width; ++p) {
    const std::string& form = m_blankForms[p];
    if (ranks[p] >= 0) {
      script.steps.push_back({uint32_t(p), uint32_t(script.bytes.size()), uint32_t(form.size()), false});
    } else if (script.steps.empty() || !script.steps.back().blank) {
      script.steps.push_back({uint32_t(p), uint32_t(script.bytes.size()), uint32_t(form.size()), true});
    } else {
      script.steps.back().length += uint32_t(form.size());
    }
    script.bytes += form;
  }
  static_assert(std::endian::native == std::endian::little);
  for (RecordScript::Step& step : script.steps)
    if (step.length <= sizeof step.word)
      std::memcpy(&step.word, script.bytes.data() + step.offset, step.length);
  return script;
}

// Reads the fields record by record into the array's chunks (one a record). A failure keeps the
// records read so far; the slots of the record being read and of the rest are null.
//
// Neighbouring records mostly have the same blank positions: a record is first read by the script
// of its predecessor's pattern, and the general reader goes on from where that stops.
void CBaseTable::readSlots(CArchive& ar) {
  const auto count = size_t(GetFieldCount());
  const size_t size = m_fields.presentCount();
  const std::vector<WORD>& types = m_schema->GetFieldTypes();
  makeBlankForms();
  if (!m_fields.m_arena) m_fields.m_arena = std::make_unique<skarn::tabula22::FieldArena>();
  skarn::tabula22::FieldArena& arena = *m_fields.m_arena;
  skarn::tabula22::FieldArena::Scope scope(arena);
  const std::vector<SlotPlan> plans = slotPlans();
  // Records go in as chunks of their own when the array is empty (as after its own read) or its
  // chunks are records; otherwise slot by slot.
  if (m_fields.GetSize() == 0) m_fields.chooseWidth(count);
  const bool asChunks = m_fields.m_width == count && m_fields.m_tail.empty();
  m_fields.Reserve(m_fields.GetSize() + int(size));
  // Where each position of the record goes: its place among the stored slots, -1 when blank.
  std::vector<int32_t> ranks(count);
  std::vector<CBaseField*> stored(count);
  std::vector<RecordScript> scripts;  // by pattern, made when first met
  const RecordScript* script = nullptr;
  const uint64_t* present = m_fields.presentBits();
  size_t base = 0;
  try {
    for (; base < size; base += count) {
      const size_t width = std::min(count, size - base);
      std::fill(stored.begin(), stored.end(), nullptr);
      size_t from = 0, n = 0;
      const bool whole = width == count && asChunks;
      const bool allPresent = allBitsSet(present, base, width);
      if (script && whole && allPresent) {
        from = readByScript(ar, arena, plans.data(), types.data(), *script, stored.data(), n);
        if (from == width) {
          m_fields.appendChunkOf(script->pattern, stored.data(), n);
          continue;
        }
        std::copy(m_fields.ranksOf(script->pattern), m_fields.ranksOf(script->pattern) + from, ranks.begin());
      }
      n = readRecord(ar, arena, plans.data(), types.data(), base, from, width, allPresent, ranks.data(),
                     stored.data(), n);
      if (whole) {
        const uint32_t pattern = m_fields.appendChunk(ranks.data(), stored.data(), n);
        if (pattern >= scripts.size()) scripts.resize(pattern + 1, RecordScript{~0u, {}, {}});
        if (scripts[pattern].pattern != pattern) scripts[pattern] = scriptOf(pattern);
        script = &scripts[pattern];
      } else {
        std::vector<CBaseField*> slots;
        for (size_t p = 0; p < width; ++p)
          slots.push_back(ranks[p] < 0 ? CBaseFieldArray::blankMark() : stored[size_t(ranks[p])]);
        m_fields.appendSlots(slots.data(), slots.size());
      }
    }
  } catch (...) {
    // The fields of the record being read go; its slots and the rest stay null.
    if (base < size) {
      for (CBaseField* f : stored) delete f;
      m_fields.appendNullSlots(size - base);
    }
    throw;
  }
}

inline size_t CBaseTable::readPlainAt(skarn::tabula22::FieldArena& arena, WORD plain, const BYTE* at,
                                      size_t available, CBaseField*& slot) {
  if (available < 8) return 0;
  uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  if (WORD(word) != plain) return 0;
  if (BYTE(word >> 16) != 0) {  // empty
    slot = makePlainField(arena, plain);
    return 3;
  }
  switch (plain) {
    case TD_INTEGER:
    case TD_DATE: {
      CBaseField* f = makePlainField(arena, plain);
      const auto value = int32_t(uint32_t(word >> 24));
      if (plain == TD_INTEGER)
        static_cast<CIntegerField*>(f)->SetValue(value);
      else
        static_cast<CDateField*>(f)->SetValue(value);
      slot = f;
      return 7;
    }
    case TD_BOOLEAN: {
      auto* f = static_cast<CBoolField*>(makePlainField(arena, plain));
      f->m_value = BYTE(word >> 24);  // the byte as it stands, as its Serialize reads it
      f->m_bEmpty = false;
      slot = f;
      return 4;
    }
    default: {
      const size_t length = BYTE(word >> 24);
      if (length == 0xFF || available < 4 + std::max(length, CStringField::kShortText)) return 0;
      const auto* text = reinterpret_cast<const char*>(at + 4);
      void* storage = arena.AllocateHere(sizeof(CStringField));
      slot = length <= CStringField::kShortText ? ::new (storage)
                                                      CStringField(CStringField::ShortText{}, text, length)
                                                : ::new (storage) CStringField(text, length);
      return 4 + length;
    }
  }
}

// Reads a record whose slots the file all holds by script, straight from the archive's buffer:
// fields go to stored (n of them). Answers the position it stopped at (the record's width when it
// read the record whole): where the bytes do not follow the script (a blank form where the script
// has a field, or the other way round) and where a field reaches past the bytes peeked at once or
// is a long string. What was read is the same as the general reader's.
size_t CBaseTable::readByScript(CArchive& ar, skarn::tabula22::FieldArena& arena, const SlotPlan* plans,
                                const WORD* types, const RecordScript& script, CBaseField** stored,
                                size_t& n) {
  const BYTE *start = nullptr, *end = nullptr;
  const auto peek = [&] {
    // As many bytes as the buffer holds, up to more than most records.
    for (UINT window = 1024; window >= 64; window /= 2) {
      if ((start = ar.PeekBuffered(window))) {
        end = start + window;
        return true;
      }
    }
    return false;
  };
  if (!peek()) return 0;
  const BYTE* at = start;
  const auto stop = [&](size_t position) {
    ar.SkipBuffered(UINT(at - start));
    return position;
  };
  const auto formIsNext = [&](const RecordScript::Step& step) {
    if (step.length <= 8 && end - at >= 8) {
      uint64_t next = 0;
      std::memcpy(&next, at, sizeof next);
      const uint64_t mask = step.length == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * step.length)) - 1;
      return ((next ^ step.word) & mask) == 0;
    }
    return size_t(end - at) >= step.length && sameBytes(at, script.bytes.data() + step.offset, step.length);
  };
  for (const RecordScript::Step& step : script.steps) {
    if (step.blank) {
      if (!formIsNext(step)) return stop(step.position);
      at += step.length;
      continue;
    }
    const size_t position = step.position;
    const SlotPlan& plan = plans[position];
    if (end - at < 8) return stop(position);
    // A blank form where the script has a field: the general reader makes the slot blank.
    if (plan.inPlace) {
      uint64_t word = 0;
      std::memcpy(&word, at, sizeof word);
      if (plan.blankLength && ((word ^ plan.blank) & plan.blankMask) == 0) return stop(position);
    } else if (step.length > size_t(end - at) || formIsNext(step)) {
      return stop(position);
    }
    if (!plan.plain) {
      // Any other class reads itself; the bytes are not its blank form, so it makes a field.
      ar.SkipBuffered(UINT(at - start));
      readSlot(ar, types[position], position, stored[n++]);
      start = nullptr;
      if (!peek()) return position + 1;
      at = start;
      continue;
    }
    const size_t used = readPlainAt(arena, plan.plain, at, size_t(end - at), stored[n]);
    if (!used) return stop(position);
    ++n;
    at += used;
  }
  return stop(m_fields.m_width);
}

// Reads the fields of the record whose first slot is base, from position from on (n fields
// stored before): each position's place among the stored slots goes to ranks (-1: blank), the
// stored slots (fields, or null where the file held none) to stored. Answers how many were
// stored.
size_t CBaseTable::readRecord(CArchive& ar, skarn::tabula22::FieldArena& arena, const SlotPlan* plans,
                              const WORD* types, size_t base, size_t from, size_t width, bool allPresent,
                              int32_t* ranks, CBaseField** stored, size_t n) {
  const uint64_t* present = m_fields.presentBits();
  for (size_t position = from; position < width; ++position) {
    const size_t i = base + position;
    if (!allPresent && !(present[i >> 6] >> (i & 63) & 1)) {
      ranks[position] = int32_t(n++);
      continue;
    }
    const SlotPlan& plan = plans[position];
    // In place while the archive's buffer holds the next eight bytes (nearly always).
    if (const BYTE* next = plan.inPlace ? ar.PeekBuffered(8) : nullptr) {
      uint64_t word = 0;
      std::memcpy(&word, next, sizeof word);
      if (plan.blankLength && ((word ^ plan.blank) & plan.blankMask) == 0) {
        ar.SkipBuffered(plan.blankLength);
        ranks[position] = -1;
        continue;
      }
      if (plan.plain) {
        readPlainInPlace(ar, arena, word, plan.plain, stored[n]);
        ranks[position] = int32_t(n++);
        continue;
      }
    }
    readSlot(ar, types[position], position, stored[n]);
    if (stored[n] == CBaseFieldArray::blankMark()) {
      stored[n] = nullptr;
      ranks[position] = -1;
    } else {
      ranks[position] = int32_t(n++);
    }
  }
  return n;
}

std::vector<CBaseTable::SlotPlan> CBaseTable::slotPlans() const {
  static_assert(std::endian::native == std::endian::little);
  std::vector<SlotPlan> plans(m_blankForms.size());
  for (size_t p = 0; p < plans.size(); ++p) {
    const std::string& blank = m_blankForms[p];
    SlotPlan& plan = plans[p];
    plan.plain = m_plainKinds[p];
    plan.inPlace = blank.size() <= sizeof plan.blank;
    if (blank.empty() || !plan.inPlace) continue;
    for (size_t k = 0; k < blank.size(); ++k) plan.blank |= uint64_t(BYTE(blank[k])) << (8 * k);
    plan.blankMask =
        blank.size() == sizeof plan.blank ? ~uint64_t(0) : (uint64_t(1) << (8 * blank.size())) - 1;
    plan.blankLength = UINT(blank.size());
  }
  return plans;
}

void CBaseTable::readPlainInPlace(CArchive& ar, skarn::tabula22::FieldArena& arena, uint64_t word, WORD plain,
                                  CBaseField*& slot) {
  if (WORD(word) != plain) AfxThrowArchiveException(CArchiveException::badSchema);
  // Everything but a string's text lies in the first word, which the buffer holds.
  size_t need = 8;
  if (plain == TD_STRING && BYTE(word >> 16) == 0 && BYTE(word >> 24) != 0xFF)
    need = 4 + std::max<size_t>(BYTE(word >> 24), CStringField::kShortText);
  if (const BYTE* at = ar.PeekBuffered(UINT(need))) {
    if (const size_t used = readPlainAt(arena, plain, at, need, slot)) {
      ar.SkipBuffered(UINT(used));
      return;
    }
  }
  // A long string, or a short one reaching past the buffer.
  auto* text = static_cast<CStringField*>(makePlainField(arena, plain));
  slot = text;
  ar.SkipBuffered(3);
  skarn::tabula22::readArchiveString(ar, text->m_value);
  text->m_bEmpty = false;
}

void CBaseTable::readSlot(CArchive& ar, WORD type, size_t position, CBaseField*& slot) {
  // An empty field stays blank until it is asked for.
  const std::string& blank = m_blankForms[position];
  if (!blank.empty() && ar.SkipIfNext(blank.data(), UINT(blank.size()))) {
    slot = CBaseFieldArray::blankMark();
    return;
  }
  const WORD plain = m_plainKinds[position];
  if (plain == 0) {
    CBaseField* f = nullptr;
    if (ConstructProperField(type, &f) != 0 || !f) AfxThrowArchiveException(CArchiveException::badSchema);
    slot = f;
    f->Serialize(ar);
    return;
  }
  // An integer, date, string or boolean field of the library's own class, read as its Serialize
  // would.
  CBaseField* f = makePlainField(*m_fields.m_arena, plain);
  slot = f;
  BYTE part[3];
  if (ar.Read(part, sizeof part) != sizeof part) AfxThrowArchiveException(CArchiveException::endOfFile);
  if (WORD(part[0] | part[1] << 8) != plain) AfxThrowArchiveException(CArchiveException::badSchema);
  if (part[2] != 0) return;
  if (plain == TD_STRING) {
    auto& text = static_cast<CStringField&>(*f);
    skarn::tabula22::readArchiveString(ar, text.m_value);
    text.m_bEmpty = false;
    return;
  }
  if (plain == TD_BOOLEAN) {
    auto& flag = static_cast<CBoolField&>(*f);
    BYTE value = 0;
    ar >> value;
    flag.m_value = value;
    flag.m_bEmpty = false;
    return;
  }
  int32_t value = 0;
  ar >> value;
  if (plain == TD_INTEGER)
    static_cast<CIntegerField*>(f)->SetValue(value);
  else
    static_cast<CDateField*>(f)->SetValue(value);
}

void CBaseTable::WriteOutFields(CArchive& ar) {
  skarn::tabula22::FieldWriter out(ar);
  const auto count = size_t(std::max(GetFieldCount(), 1));
  std::vector<skarn::tabula22::FieldWriter::ShortForm> shortForms(m_blankForms.size());
  for (size_t p = 0; p < m_blankForms.size(); ++p)
    shortForms[p] = skarn::tabula22::FieldWriter::shortForm(m_blankForms[p]);
  size_t position = 0;
  m_fields.forEachSlot([&](CBaseField* f) {
    const size_t p = position;
    if (++position == count) position = 0;
    if (!f) return;
    if (f != CBaseFieldArray::blankMark()) return out.write(*f);
    if (p < shortForms.size() && shortForms[p].length) return out.writeShort(shortForms[p]);
    if (p < m_blankForms.size() && !m_blankForms[p].empty()) return out.writeBytes(m_blankForms[p]);
    // A blank slot is written as the empty field it stands for.
    CBaseField* made = nullptr;
    if (m_schema) ConstructProperField(m_schema->GetFieldType(int(p)), &made);
    std::unique_ptr<CBaseField> empty(made);
    if (empty) out.write(*empty);
  });
  out.flush();
}

void CBaseTable::Serialize(CArchive& ar) {
  if (!m_schema) m_schema = std::make_unique<CBaseSchema>();
  m_categories.Serialize(ar);
  m_schema->Serialize(ar);
  m_fields.Serialize(ar);
  if (ar.IsStoring())
    WriteOutFields(ar);
  else
    ReadInFields(ar);
}

namespace {

CString dumpValue(const CBaseField& field) {
  CString text;
  if (field.IsEmpty()) return "empty";
  if (const auto* integer = dynamic_cast<const CIntegerField*>(&field)) {
    text.Format("%ld", integer->GetValue());
  } else if (const auto* date = dynamic_cast<const CDateField*>(&field)) {
    text.Format("date %ld", static_cast<long>(date->GetValue()));
  } else if (const auto* string = dynamic_cast<const CStringField*>(&field)) {
    text.Format("\"%s\"", string->GetValue().GetString());
  } else if (const auto* boolean = dynamic_cast<const CBoolField*>(&field)) {
    text = boolean->IsTrue() ? "TRUE" : "FALSE";
  }
  return text;
}

}  // namespace

void CBaseTable::DumpRecords() {
  const int fieldCount = GetFieldCount();
  const int recordCount = GetRecordCount();
  CString line;
  line.Format("Table 0x%08lX: %d records of %d fields\n", static_cast<unsigned long>(m_kind), recordCount,
              fieldCount);
  OutputDebugString(line);
  for (int record = 0; record < recordCount; ++record) {
    line.Format("Record %d\n", record);
    OutputDebugString(line);
    for (int position = 0; position < fieldCount; ++position) {
      const CBaseField* field = m_fields.GetAt(record * fieldCount + position);
      if (!field) continue;
      CString value = dumpValue(*field);
      line.Format("  %d kind %u%s%s\n", position, static_cast<unsigned>(field->GetMyKind()),
                  value.IsEmpty() ? "" : ": ", value.GetString());
      OutputDebugString(line);
    }
  }
}
