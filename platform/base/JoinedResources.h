// A resource table's resources followed by further ones (a library's pictures, see skarn_pictures).
#pragma once

#include <span>
#include <vector>

#include "platform/base/Resources.h"

namespace skarn::res {

inline std::vector<Resource> joined(std::vector<Resource> resources, std::span<const Resource> more) {
  resources.insert(resources.end(), more.begin(), more.end());
  return resources;
}

}  // namespace skarn::res
