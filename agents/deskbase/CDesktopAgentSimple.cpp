/*
 * Base plumbing shared by the desktop agents. The constructors store the engine, schema and
 * collaborators the agents receive. GetCategoriesFromRecord turns a record's category IDs into a
 * comma-joined list of names on a descriptor. ArchivePath builds an archive file name beside a
 * table.
 */
#include "agents/deskbase/CDesktopAgentSimple.h"

#include "outside/tabula50/CDbCatMemberField.h"
#include "outside/tabula50/CDbCatMgr.h"

namespace {

// Without an engine there is no datum creator, and the holder gets null.
IDatumCreator* CreatorOf(IConduitEngine* engine) {
  return engine ? engine->CreateDatumCreator().get() : nullptr;
}

}  // namespace

CDesktopAgentSimple::CDesktopAgentSimple(IConduitEngine* engine, CSchemaDefinition* schema,
                                         CComentator* commentator, INewsAgent* newsAgent, CDbTable* table,
                                         IDrainer* drainer, IQueryer* queryer)
    : CSchemaAware(schema),
      CDatumCreatorHolder(CreatorOf(engine)),
      CConduitEngineHolder(engine),
      commentator(commentator),
      newsAgent(newsAgent),
      table(table),
      drainer(drainer),
      queryer(queryer) {}

void CDesktopAgentSimple::GetCategoriesFromRecord(IPimDescriptor* descriptor, CDbRecord* record) {
  if (!descriptor || !record) return;
  CString names;
  CDbCatMemberField& ids = record->GetCatMemberField();
  // The ID list ends at 0, so an ID of 0 is never treated as a category.
  for (int id = ids.GetFirst(); id != 0; id = ids.GetNext()) {
    CString name;
    // IDs whose name lookup fails are skipped, so no empty entries or doubled commas appear. For
    // IDs 3 and 5 named "Work" and "Home", the result is "Work,Home".
    if (record->GetCatNameByID(id, name) != 0) continue;
    if (!names.IsEmpty()) names += ",";
    names += name;
  }
  // A record with no categories sets an empty string.
  descriptor->SetCategories(names);
}

CString CDesktopAgentSimple::ArchivePath(const CString& tablePath, const CString& extension) {
  const std::string path(tablePath.GetString());
  // Both slash kinds count as separators, so Windows and POSIX paths work the same way.
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.rfind('.');
  // Only a dot in the file's own name starts an extension.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return CString(hasExtension ? path.substr(0, dot) : path) + extension;
}

// The category and membership agents keep the same collaborators as the record agent, but without
// a drainer or a queryer.
CDesktopCategoryAgent::CDesktopCategoryAgent(IConduitEngine* engine, CSchemaDefinition* schema,
                                             CComentator* commentator, INewsAgent* newsAgent, CDbTable* table,
                                             bool flag)
    : CSchemaAware(schema),
      CConduitEngineHolder(engine),
      commentator(commentator),
      newsAgent(newsAgent),
      table(table),
      flag(flag) {}

CDesktopMembershipAgent::CDesktopMembershipAgent(IConduitEngine* engine, CSchemaDefinition* schema,
                                                 CComentator* commentator, INewsAgent* newsAgent,
                                                 CDbTable* table, bool flag)
    : CSchemaAware(schema),
      CConduitEngineHolder(engine),
      commentator(commentator),
      newsAgent(newsAgent),
      table(table),
      flag(flag) {}
