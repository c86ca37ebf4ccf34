// The component-bar pictures of the Address Book (res/address) and of the Memo Pad (res/jotter): the
// SVG drawings of each folder, by the ids of its pictures.table. Each library holds its own.
#pragma once

#include <span>

#include "platform/base/Resources.h"

std::span<const skarn::res::Resource> AddressPictures();
std::span<const skarn::res::Resource> JotterPictures();
