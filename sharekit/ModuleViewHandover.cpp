#include "sharekit/ModuleViewHandover.h"

// Defined here so that the interface's type information lives once, in ShareKit, for every module
// that casts a view to it.
IModuleViewHandover::~IModuleViewHandover() = default;
