/*
 * Builds the Address Book's conduit condition and the agents it hands to the sync framework, and
 * reconciles the four custom-field labels between the handheld database and the desktop address
 * table. The entry object's GetPimCond makes a fresh condition, whose constructor sets the datum
 * creator, the contact schema and the category column. Each desktop agent getter needs a desktop
 * table to have been set and returns null otherwise, and GetDesktopDataAgent also records its
 * agent as the condition's archiver. SyncCustomFields reads every label from the handheld, lets
 * the mode, the options and the desktop dirty flags pick a winner per field, then writes each
 * label to the losing side.
 */
#include "plugins/contactagents/CPimCondAddr.h"

#include <new>

#include "agents/contactbase/ContactDescriptor.h"
#include "agents/contactdesk/CContactDeskAgentSimple.h"
#include "agents/contacthand/CAddrHandheldDataAgent.h"
#include "outside/tabula50/CAddrTable.h"

namespace {

constexpr int kCustomFields = 4;
const char kSchemaName[] = "AddressBookDBSchema";

}  // namespace

// Each call makes a new condition and passes this entry object to it as the news agent.
SmartPtr<CPimCond> CContactCondBase::GetPimCond() {
  return SmartPtr<CPimCond>(new CPimCondAddr(this));
}

CPimCondAddr::CPimCondAddr(INewsAgent* agent) : CPimCond(nullptr, agent) {
  SmartPtr<IConduitEngine> engine = GetConduitEngine();
  SetDatumCreator(engine->CreateDatumCreator().get());
  SetSchemaDefinition(IContactDescriptor::CreateSchema(engine.get()).get());
  AddCategoryColumn(kCategoryColumn);
}

// Returns 0 with a new table that the caller then owns. Returns -1 with table null when the
// allocation fails, since the nothrow form yields null instead of throwing.
long CPimCondAddr::CreateTable(CDbTable*& table) {
  table = new (std::nothrow) CAddrTable;
  return table ? 0 : -1;
}

SmartPtr<CHandheldDataAgent> CPimCondAddr::CreateHandheldDataAgent(
    IConduitEngine* engine, CSchemaDefinition* schema, CHandheldDataBase* database,
    CDesktopAgentSimple* archiver, CComentator* commentator, INewsAgent* newsAgent, IDrainer* drainer,
    IQueryer* queryer, IContinuation* continuation) {
  return SmartPtr<CHandheldDataAgent>(new CAddrHandheldDataAgent(
      engine, schema, database, archiver, commentator, newsAgent, drainer, queryer, continuation, true));
}

SmartPtr<CDesktopAgentSimple> CPimCondAddr::GetDesktopDataAgent(IDrainer* drainer, IQueryer* queryer) {
  SmartPtr<CDesktopTable> table = GetDesktopTable();
  // Without a desktop table no agent is made, and the archiver stays as it was.
  if (table.IsNull()) return {};
  SmartPtr<CDesktopAgentSimple> agent(
      new CContactDeskAgentSimple(GetConduitEngine().get(), GetSchemaDefinition().get(), this, this,
                                  table->GetTablePtr(), table->GetFilePath(), drainer, queryer, true));
  // The condition keeps the most recently made desktop agent as its archiver, so a second call
  // replaces the first agent.
  SetArchiver(agent.get());
  return agent;
}

SmartPtr<CDesktopMembershipAgent> CPimCondAddr::GetDesktopMembershipAgent() {
  SmartPtr<CDesktopTable> table = GetDesktopTable();
  if (table.IsNull()) return {};
  return SmartPtr<CDesktopMembershipAgent>(new CAddrMembershipAgent(
      GetConduitEngine().get(), GetSchemaDefinition().get(), this, this, table->GetTablePtr(), true));
}

SmartPtr<CDesktopCategoryAgent> CPimCondAddr::GetDesktopCategoryAgent() {
  SmartPtr<CDesktopTable> table = GetDesktopTable();
  if (table.IsNull()) return {};
  return SmartPtr<CDesktopCategoryAgent>(new CContactDeskCategoryAgent(
      GetConduitEngine().get(), GetSchemaDefinition().get(), this, this, table->GetTablePtr(), true));
}

// By default the handheld's labels win; a label edited on the desktop since the last
// synchronisation wins; the mode can make either side win for every label.
void CPimCondAddr::SyncCustomFields(unsigned short mode, unsigned short options) {
  Note("Sync Custom Fields for ", CString(ApplicationName()));
  SmartPtr<CHandheldDataBase> database = GetHandheldDatabase();
  SmartPtr<CDesktopTable> desktop = GetDesktopTable();
  // A desktop table that is absent or is not an address table leaves table null, and that skips
  // every desktop read and write below.
  auto* table = desktop.Exists() ? dynamic_cast<CAddrTable*>(desktop->GetTablePtr()) : nullptr;

  CString labels[kCustomFields], defaults[kCustomFields];
  bool emptyOnHandheld[kCustomFields] = {}, desktopWon[kCustomFields] = {};
  for (int i = 0; i < kCustomFields; ++i) {
    // Field 0 is column 6900 and field 3 is column 7200.
    const unsigned long column = kFirstLabelColumn + 100 * i;
    if (database.Exists()) {
      database->GetCustomFieldLabel(kSchemaName, column, kCustomLabelProperty, labels[i]);
      database->GetCustomFieldLabel(kSchemaName, column, kDefaultLabelProperty, defaults[i]);
    }
    // An empty custom label falls back to the default. With the fill option set, the field is also
    // marked so that its desktop label is taken below.
    if (labels[i].IsEmpty()) {
      labels[i] = defaults[i];
      if (options & kOptionFillUnsetLabels) emptyOnHandheld[i] = true;
    }
  }
  // The desktop table numbers its custom fields from 1.
  if (!(mode & kModeHandheldWins) && table) {
    // A field is taken from the desktop when its desktop label is dirty, when the desktop-wins
    // mode bit is set, or when the fill option marked it above. The handheld-wins bit, tested just
    // before this loop, overrides all three.
    for (int i = 0; i < kCustomFields; ++i) {
      if (table->GetCustomDirtyFlag(i + 1) || (mode & kModeDesktopWins) || emptyOnHandheld[i]) {
        labels[i] = table->GetCustomLabel(i + 1);
        desktopWon[i] = true;
        table->SetCustomDirtyFlag(i + 1, FALSE);
      }
    }
  }
  for (int i = 0; i < kCustomFields; ++i) {
    const unsigned long column = kFirstLabelColumn + 100 * i;
    // A desktop label equal to the handheld default is written as an empty custom label, so the
    // handheld keeps showing its default. For example, a desktop label "Custom 1" against the
    // default "Custom 1" stores "".
    if (desktopWon[i]) {
      if (database.Exists())
        database->SetCustomFieldLabel(kSchemaName, column, kCustomLabelProperty,
                                      labels[i] == defaults[i] ? CString() : labels[i]);
    } else if (table) {
      // The handheld label, or its default, overwrites the desktop label. Without a handheld
      // database both are empty, so the desktop label becomes empty.
      table->SetCustomLabel(i + 1, labels[i]);
      // A label taken from the handheld is not a desktop edit.
      table->SetCustomDirtyFlag(i + 1, FALSE);
    }
  }
  Note("End Sync of Custom Fields");
}
