#include "agents/contacthand/CAddrHandheldDataAgent.h"
