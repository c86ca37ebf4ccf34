// The resources of the test program (the form of the test module views and the strings the
// document tests pass by id) and its application object.
#pragma once

#include "platform/base/Base.h"

constexpr UINT IDD_NOTES_FORM = 9300;
constexpr int IDC_NOTES_TITLE = 9301;
constexpr UINT IDS_TEST_ARCHIVE_FILTER = 9108;
constexpr UINT IDS_TEST_ARCHIVE_TITLE = 9109;
