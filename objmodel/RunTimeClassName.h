// The run-time class name of an object as the text views and KnownAs spell it: the word
// "class", a blank and the class name ("class IManufacturable").
#pragma once

#include <string>
#include <typeinfo>

namespace skarn {

std::string RunTimeClassName(const std::type_info& type);

}  // namespace skarn
