#pragma once
// The C runtime entry points that pass FILE handles or formatted text to and
// from the FFmpeg libraries, bound at run time by the loader (library myUtil).
// Call them as crt::name(...) with the real prototypes; each is null until
// the runtime is bound. The list of names is in engine/runtime/CRuntimeEntries.h.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/runtime/CRuntimeEntries.h"

namespace crt {
#define CRT_DECLARE_ENTRY(name) extern decltype(&::name) name;
CRT_ENTRIES(CRT_DECLARE_ENTRY, CRT_DECLARE_ENTRY)
#undef CRT_DECLARE_ENTRY
}  // namespace crt
