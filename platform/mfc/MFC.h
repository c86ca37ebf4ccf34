// Umbrella header of the class-library framework: what Part-style code includes.
#pragma once

#include "platform/base/Base.h"
#include "platform/mfc/CCmdTarget.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CMenu.h"
#include "platform/mfc/CRect.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/ResourceChain.h"
#include "platform/mfc/StdControls.h"
#include "platform/ui/UI.h"
