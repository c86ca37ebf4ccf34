// The common library TuvoCmn: language libraries, settings and language tests.
#pragma once

#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvocmn/Settings.h"
#include "outside/tuvocmn/SettingsStore.h"
#include "outside/tuvocmn/TextChecks.h"
#include "outside/tuvocmn/TuvoCmnOrdinals.h"
