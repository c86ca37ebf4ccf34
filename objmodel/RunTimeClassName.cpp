/*
 * Demangles the type's name with the C++ ABI demangler and puts "class " before it; if demangling
 * fails, the raw name is used.
 */
#include "objmodel/RunTimeClassName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace skarn {

std::string RunTimeClassName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return std::string("class ") + (status == 0 && name ? name.get() : type.name());
}

}  // namespace skarn
