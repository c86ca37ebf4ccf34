// RestarterLang.dll: the restarter's dialog in the user's language and its icon.
#include "companions/restarter/RestarterResource.h"
#include "companions/restarter/res/RestarterPictures.h"
#include "platform/base/JoinedResources.h"
#include "platform/base/ResourceTemplates.h"

namespace {

constexpr skarn::res::DialogItem kItems[] = {
    {"STATIC", "Reinitializing the Skarn Desktop...", IDC_RESTARTER_TEXT, 0x50020000, 0, 7, 7, 178, 13},
};
// Modal frame, caption, system menu, 8 point "MS Shell Dlg".
constexpr skarn::res::Dialog kDialog{0x80C800C8,     0,     0, 0, 226, 49, "Skarn Desktop", nullptr, 0, 8,
                                     "MS Shell Dlg", kItems};

// The dialog, then the pictures (companions/restarter/res).
const std::vector<skarn::res::Resource> kResources = skarn::res::joined(
    {skarn::res::resource(skarn::res::type::dialog, IDD_RESTARTER, kDialog)}, RestarterPictures());
const skarn::res::Table kTable{{}, kResources};

}  // namespace

SKARN_RESOURCES(kTable)
