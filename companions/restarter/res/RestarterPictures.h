// The restarter's pictures: the SVG drawings of this folder, by the ids of pictures.table.
#pragma once

#include <span>

#include "platform/base/Resources.h"

std::span<const skarn::res::Resource> RestarterPictures();
