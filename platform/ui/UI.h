// Umbrella header of the platform user-interface layer: what system code includes.
#pragma once

#include "platform/base/Base.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Mapi.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Printing.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Sound.h"
#include "platform/ui/Tray.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"
