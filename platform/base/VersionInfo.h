// Version information of our binaries.
//
// Every library, module and program carries a version record: the ELF section ".skarn_version"
// holding "SKARNVR1\0" and then NUL-terminated "Key=Value" strings (CompanyName, FileDescription,
// FileVersion, InternalName, LegalCopyright, OriginalFilename, ProductName, ProductVersion), ended
// by an empty string. GetFileVersionInfo reads that section from the file (ELF64 section headers,
// read directly) into a version block that VerQueryValue answers from:
//   "\"                                  VS_FIXEDFILEINFO, versions from FileVersion/ProductVersion
//   "\VarFileInfo\Translation"           one translation: language 0x0409, code page 0x04B0
//   "\StringFileInfo\040904b0\<Key>"     the value of <Key> (hex digits and key in any case)
// A file name is a Windows-form or Linux path; "X.dll" and "X.exe" also find the Linux files
// X.so, libX.so and X as the loader does.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
constexpr DWORD VS_FFI_FILEFLAGSMASK = 0x0000003F;
constexpr DWORD VOS_NT_WINDOWS32 = 0x00040004;
constexpr DWORD VFT_UNKNOWN = 0;
constexpr DWORD VFT_APP = 1;
constexpr DWORD VFT_DLL = 2;

// Size of the version block, 0 when the file is missing (ERROR_FILE_NOT_FOUND) or carries no
// version record (ERROR_RESOURCE_TYPE_NOT_FOUND). `handle` is set to 0.
DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle);
// Fills `data` with the block; FALSE when the file has none or `length` is smaller than the
// block (ERROR_INSUFFICIENT_BUFFER; a cut block would be unusable).
BOOL GetFileVersionInfo(LPCSTR fileName, DWORD handle, DWORD length, LPVOID data);
// Points `buffer` into the block; `length` is the size in bytes of the fixed information or the
// translation array, or the length in characters (with the terminating NUL) of a string value.
BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);

inline DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle) {
  return GetFileVersionInfoSize(fileName, handle);
}
inline BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD length, LPVOID data) {
  return GetFileVersionInfo(fileName, handle, length, data);
}
inline BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length) {
  return VerQueryValue(block, subBlock, buffer, length);
}

namespace skarn {

class VersionRecord {
 public:
  using Values = std::vector<std::pair<std::string, std::string>>;
  // The record of an ELF file, in its order; nothing when the file is unreadable, is not ELF64 or
  // has no (well-formed) record.
  static std::optional<Values> read(const std::filesystem::path& file);
  // The version block VerQueryValue reads, for a record.
  static std::vector<BYTE> block(const Values& values);
  // The Linux file behind a Windows-form or Linux file name (see above).
  static std::optional<std::filesystem::path> locate(std::string_view fileName);
};

}  // namespace skarn
