/*
 * Holds the conduits' message texts in one table, keyed by the ids of ConduitStringId.
 * conduitStrings hands the whole table to whatever builds resources from it, and conduitString
 * looks up a single text by id.
 */
#include "conduits/common/ConduitStrings.h"

namespace {

// Adjacent string literals join into one text, so the line breaks inside an entry only split the
// source. The "\n" followed by spaces in the conflict messages puts a line break and an indent
// into the message itself. Entries holding %1s or %2s expect one or two texts to be put in by
// whoever formats them.
constexpr skarn::res::String kStrings[] = {
    {IDS_ADDRESS_BOOK, "Address Book"},
    {IDS_MEMO_PAD, "Memo Pad"},
    {IDS_CHECK_CONNECTIONS, "Please check your connections and try again."},
    {IDS_HANDHELD_FULL_OLD,
     "The memory in your handheld may be full.  To check the available memory, select Memory from the "
     "handheld's "
     "Application Launcher."},
    {IDS_DISK_FULL,
     "Your disk on your PC may be full.  Check the disk space and perform a Quindle operation again."},
    {IDS_DESKTOP, "Desktop"},
    {IDS_HANDHELD, "Handheld"},
    {IDS_COPY_TO_HANDHELD_FAILED, "Could not copy the following record to the handheld:"},
    {IDS_PURGE_FAILED, "Could not purge the deleted records on the handheld."},
    {IDS_DELETE_FAILED, "Could not delete the following record on the handheld:"},
    {IDS_MODIFY_FAILED, "Could not modify the following record on the handheld:"},
    {IDS_COPY_TO_DESKTOP_FAILED, "Could not copy the following record to the Desktop:"},
    {IDS_READ_FAILED, "Could not read the next handheld record."},
    {IDS_TOO_MANY_CATEGORIES, "Only 15 categories are allowed.  All records in category"},
    {IDS_CHANGED_TO_UNFILED, "were changed to 'Unfiled'."},
    {IDS_NOT_SORTED, "Records may not be sorted correctly on the Desktop."},
    {IDS_NOT_ARCHIVED, "Some or all of your deleted records were not archived."},
    {IDS_SAVE_FAILED, "Could not save the Desktop file."},
    {IDS_HANDHELD_FULL,
     "The memory in your handheld may be full. To check the available memory, select Menu/Info from the "
     "handheld's Application Launcher."},
    {IDS_DO_NOTHING, "sync configured to Do Nothing"},
    {IDS_LABEL_CONFLICT,
     "A custom label was modified on the Tuvo OS Desktop and the handheld. The handheld label '%1s' was "
     "overwritten by the Tuvo OS Desktop label '%2s'."},
    {IDS_MOVE_FAILED, "Could not move the records in category '%1s' to 'Unfiled'."},
    {IDS_CATEGORY_DELETED, "%1s category '%2s' has been deleted."},
    {IDS_BOTH_MODIFIED,
     "The following record was modified on both the Tuvo OS Desktop and the handheld:\n%1s\n       Both "
     "versions "
     "of this record were copied to the Tuvo OS Desktop and the handheld. Delete the unwanted record and "
     "perform "
     "a Quindle operation again."},
    {IDS_ARCHIVE_CONFLICT,
     "The following record was modified on both the Tuvo OS Desktop and the handheld:\n%1s\n       Both "
     "versions "
     "of this record were copied to the Tuvo OS Desktop and the handheld. The record marked to be archived "
     "was "
     "not archived.  Delete the unwanted record and perform a Quindle operation again."},
    {IDS_MODIFIED_AND_DELETED,
     "The following record was modified on one platform and deleted on the other:\n%1s\n       The modified "
     "version will appear on both platforms."},
    {IDS_HANDHELD_NOT_COPIED,
     "Some handheld records were not copied to your PC. Your computer may be full or you may have reached "
     "the "
     "maximum allowed records on the desktop. To correct this situation, delete some records and perform a "
     "Quindle operation again."},
    {IDS_PC_NOT_COPIED,
     "Some PC records were not copied to the handheld. Your handheld may be full. To correct this situation, "
     "delete some records and perform a Quindle operation again."},
    {IDS_RESTORE_FROM_HANDHELD,
     "Some handheld records were not copied to the Tuvo OS Desktop. Attempting to restore from the "
     "handheld."},
    {IDS_RESTORE_FROM_DESKTOP,
     "Some Tuvo OS Desktop records were not copied to the handheld. Attempting to restore from the Tuvo OS "
     "Desktop."},
};

}  // namespace

namespace skarn::conduit {

// The span views the static table without copying it and stays valid for the module's lifetime.
std::span<const skarn::res::String> conduitStrings() {
  return kStrings;
}

// A linear search where the first entry with the id wins. An id that is missing, such as 3304,
// gives an empty literal and never nullptr, so the result can always be printed.
const char* conduitString(unsigned id) {
  for (const auto& s : kStrings)
    if (s.id == id) return s.text;
  return "";
}

}  // namespace skarn::conduit
