#include "engine/runtime/CRuntimeApi.h"

#include "engine/runtime/FFmpegLoader.h"

namespace crt {
#define CRT_DEFINE_ENTRY(name) decltype(&::name) name = nullptr;
CRT_ENTRIES(CRT_DEFINE_ENTRY, CRT_DEFINE_ENTRY)
#undef CRT_DEFINE_ENTRY

static void Fixup(const std::string& libName, void* handle)
{
    CRT_ENTRIES(MORVIK_BIND_FUNCTION, MORVIK_BIND_VARIABLE)
}
static void Unfix()
{
    CRT_ENTRIES(MORVIK_CLEAR_ENTRY, MORVIK_CLEAR_ENTRY)
}

// The C runtime has no version entry point; its soname fixes it.
const TLibraryBinding Binding{Fixup, Unfix, nullptr};
}  // namespace crt
