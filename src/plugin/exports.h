#pragma once
// The plug-in contract between the host and libpravec.so. The host looks these five functions up
// by name. On x86-64 Linux they use the platform's C calling convention; the argument order and
// widths are the contract's.
//
// Host strings are pointers to zero-terminated UTF-8 characters preceded by a 32-bit reference
// count and a 32-bit length (platform/hoststring.h), or null for the empty string; the plug-in
// only reads them during the call. Text results are OLE strings (platform/olestr.h): the plug-in
// frees what the output location holds and stores a newly allocated string there.

#include <cstdint>

extern "C" {

using PravecDescriptionFn = void (*)(char16_t** result);
using PravecIconFn = std::int32_t (*)();
// caption, owner (the host's QObject, may be null), libId, reserved1, databaseName, userName,
// password, reserved2.
using PravecCallProcFn = void (*)(const char* caption, void* owner, std::int32_t libId,
                                  std::int32_t reserved1, const char* databaseName,
                                  const char* userName, const char* password,
                                  const char* reserved2);
// Exported by the host's executable; the plug-in calls it once per CallProc with the libId.
using HostSetLibOpenFn = void (*)(std::int32_t libId);
}
