// Marks the entry points a plug-in module exports (modules build with hidden visibility).
#pragma once

#define SKARN_EXPORT __attribute__((visibility("default")))
#define SKARN_EXPORT_C extern "C" SKARN_EXPORT
