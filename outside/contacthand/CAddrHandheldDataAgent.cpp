#include "outside/contacthand/CAddrHandheldDataAgent.h"
