#include "objmodel/ITraversable.h"

// Reference ids start at 1 with the first referable object of the process.
unsigned int IReferable::s_referenceId = 0;
