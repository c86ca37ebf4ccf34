// The common controls: image lists, header, list view, progress bar, status bar, up-down control,
// tooltips, tab control, toolbar, rebar and date-time picker, with the styles, messages,
// notifications and structures the system's windows use, one header per control. Their window
// classes are registered with the standard controls; InitCommonControls(Ex) only confirms they
// exist.
#pragma once

#include "platform/ui/CommonControlsBase.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/HeaderControl.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListViewControl.h"
#include "platform/ui/ProgressControl.h"
#include "platform/ui/RebarControl.h"
#include "platform/ui/StatusBarControl.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/ToolTipControl.h"
#include "platform/ui/ToolbarControl.h"
#include "platform/ui/UpDownControl.h"
