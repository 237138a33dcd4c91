#pragma once
// Loads the FFmpeg libraries, the C runtime and SDL at run time and binds
// their entry points by name.
//
// The loader's state (handles, bound flags, LastErrMsg, LibraryPath) is
// process-wide: every TFFmpegLoader sees the same libraries. It has no lock
// of its own; load and unload from the main thread only.

#include <cstdint>
#include <initializer_list>
#include <string>

// The libraries, in the order of their table rows. swResample is the
// resampler that 5.1 split out of avcodec.
enum TLibrary : int {
    avCodec,
    avDevice,
    avFilter,
    avFormat,
    avUtil,
    swScale,
    swResample,
    myUtil,
    lbSDL,
};
inline constexpr int LibraryCount = lbSDL + 1;

// A set of libraries.
class TLibraries {
public:
    constexpr TLibraries() = default;
    constexpr TLibraries(std::initializer_list<TLibrary> libraries)
    {
        for (TLibrary library : libraries)
            FBits |= Bit(library);
    }
    constexpr bool Contains(TLibrary library) const { return (FBits & Bit(library)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TLibraries operator+(TLibraries other) const
    {
        TLibraries sum;
        sum.FBits = FBits | other.FBits;
        return sum;
    }
    constexpr bool operator==(const TLibraries&) const = default;

private:
    static constexpr uint32_t Bit(TLibrary library) { return 1u << library; }
    uint32_t FBits = 0;
};

// The sets the components load. avcodec itself needs swresample, so every set
// with avCodec holds swResample (it is loaded first from a library folder).
inline constexpr TLibraries ProberLibraries{avCodec, avFormat, avUtil, swScale, swResample, myUtil};
inline constexpr TLibraries ConverterLibraries{avCodec, avFilter,   avFormat, avUtil,
                                               swScale, swResample, myUtil};
inline constexpr TLibraries PlayerLibraries = ConverterLibraries + TLibraries{lbSDL};

class TFFmpegLoader {
public:
    TFFmpegLoader() = default;

    // Loads and binds one library; true when it is loaded and bound afterwards.
    // On failure LastErrMsg says why and nothing of the library stays loaded.
    bool Load(TLibrary library);
    // Loads a set in dependency order, all or nothing: on failure the members
    // that this call loaded are unloaded again; members loaded before stay.
    bool Load(TLibraries libraries);
    bool Loaded(TLibrary library) const;
    bool Loaded(TLibraries libraries) const;
    // Clears the library's entry points and frees the module.
    void Unload(TLibrary library);
    void Unload(TLibraries libraries);

    // Text of the last load failure; a successful load does not clear it.
    std::string LastErrMsg() const;
    // Folder of the libraries ("" loads by soname through the system search).
    std::string LibraryPath() const;
    void SetLibraryPath(const std::string& path);
    // When true, loading avutil installs the logger's FFmpeg log callback.
    bool InstallLogger() const { return FInstallLogger; }
    void SetInstallLogger(bool install) { FInstallLogger = install; }

    // The file loaded for a library: its override name when one is set,
    // otherwise its soname ("libavcodec.so.59").
    static std::string GetLibraryFileName(TLibrary library);
    // Overrides the file of a library (may carry a folder); "" restores the
    // soname. The program itself sets none.
    static void SetLibraryFileName(TLibrary library, const std::string& fileName);

private:
    bool FInstallLogger = true;
};

// The one loader of the program, created by the engine's start-up. Raises
// EAssertionFailed when the engine has not been started.
TFFmpegLoader& GlobalFFmpegLoader();
// Engine start-up and shut-down only. Freeing clears LastErrMsg, LibraryPath
// and the library records; the libraries themselves stay loaded.
void CreateGlobalFFmpegLoader();
void FreeGlobalFFmpegLoader();

// ---------------------------------------------------------------------------
// Binding units. Each library has one, beside its list of entry points: it
// binds every name of the list, clears them again, and reads the library's
// version (null for a library without a version entry point).
struct TLibraryBinding {
    void (*Fixup)(const std::string& libName, void* handle);
    void (*Unfix)();
    unsigned (*Version)();
};

namespace ffapi {
extern const TLibraryBinding AVCodecBinding;
extern const TLibraryBinding AVDeviceBinding;
extern const TLibraryBinding AVFilterBinding;
extern const TLibraryBinding AVFormatBinding;
extern const TLibraryBinding AVUtilBinding;
extern const TLibraryBinding SWScaleBinding;
extern const TLibraryBinding SWResampleBinding;
}  // namespace ffapi
namespace crt {
extern const TLibraryBinding Binding;
}
namespace sdlapi {
extern const TLibraryBinding Binding;
}

// Looks a name up in a loaded module. A missing name leaves null and, unless
// allowNil, raises Exception "Load function %s@%s error: %s" (name, library
// file name, the system's text); BindVariable says "Load variable".
void* BindAddress(const std::string& libName, void* handle, const char* name, bool allowNil,
                  bool variable);

template <class TProc>
void BindFunction(const std::string& libName, void* handle, const char* name, bool allowNil,
                  TProc& proc)
{
    proc = reinterpret_cast<TProc>(BindAddress(libName, handle, name, allowNil, false));
}

template <class TPointer>
void BindVariable(const std::string& libName, void* handle, const char* name, bool allowNil,
                  TPointer& pointer)
{
    pointer = static_cast<TPointer>(BindAddress(libName, handle, name, allowNil, true));
}

// Helpers for the entry-point lists: used inside the namespace that holds the
// entry-point variables, within a function of (libName, handle).
#define MORVIK_BIND_FUNCTION(name) BindFunction(libName, handle, #name, false, name);
#define MORVIK_BIND_VARIABLE(name) BindVariable(libName, handle, #name, false, name);
#define MORVIK_CLEAR_ENTRY(name) name = nullptr;
