// Resource numbers of the import/export library.
#pragma once

// The progress dialog of an import: "Importing record number" and the number.
constexpr UINT IDD_IMPORT_PROGRESS = 4017;
constexpr UINT IDC_IMPORT_PROGRESS_NUMBER = 4033;
constexpr UINT IDC_IMPORT_PROGRESS_TEXT = 4034;
