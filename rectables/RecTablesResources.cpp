// The library's own strings (a language library may replace them).
#include "platform/base/ResourceTemplates.h"

namespace {

// Each id maps to a built-in text. A text containing newlines holds several labels, which the
// address table reads by position: 1001 yields eight phone labels, and index 7 is the last of
// them.
constexpr skarn::res::String kStrings[] = {
    {228, "IM\nAIM\nMSN\nYahoo\nAOL ICQ"},
    {229, "Work Address\nHome Address\nOther Address"},
    {243, "Business"},
    {244, "Personal"},
    {1001, "Work\nHome\nFax\nOther\nE-mail\nMain\nPager\nMobile"},
    {1002, "Custom 1\nCustom 2\nCustom 3\nCustom 4\nCustom 5\nCustom 6\nCustom 7\nCustom 8\nCustom 9\n"},
    {1003, "Export failed: "},
    {1004, "The destination folder, %1s, is marked as \"Read Only\" ?"},
};
constexpr skarn::res::Table kTable{kStrings, {}};

}  // namespace

SKARN_RESOURCES(kTable)
