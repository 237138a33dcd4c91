#include "engine/runtime/FFmpegLoader.h"

#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <memory>

extern "C" {
#include <libavcodec/version_major.h>
#include <libavdevice/version_major.h>
#include <libavfilter/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
#include <libpostproc/version_major.h>
#include <libswresample/version_major.h>
#include <libswscale/version_major.h>
}

#include "engine/runtime/FFmpegLogger.h"
#include "platform/Exceptions.h"

namespace {

// One row per library, in TLibrary order. The file is "lib" Name ".so."
// Version; for the FFmpeg libraries Version is also the major number that
// their version entry point must report.
struct TLibraryItem {
    TLibrary Lib;
    const char* Name;
    int Version;
    const TLibraryBinding* Binding;
    // A library that is not in the table but must come from the same folder
    // first, so that the dynamic linker does not take the system's copy.
    const char* Companion;
};

#define MORVIK_STR2(x) #x
#define MORVIK_STR(x) MORVIK_STR2(x)

constexpr std::array<TLibraryItem, LibraryCount> LibraryItems{{
    {avCodec, "avcodec", LIBAVCODEC_VERSION_MAJOR, &ffapi::AVCodecBinding, nullptr},
    {avDevice, "avdevice", LIBAVDEVICE_VERSION_MAJOR, &ffapi::AVDeviceBinding, nullptr},
    {avFilter, "avfilter", LIBAVFILTER_VERSION_MAJOR, &ffapi::AVFilterBinding,
     "libpostproc.so." MORVIK_STR(LIBPOSTPROC_VERSION_MAJOR)},
    {avFormat, "avformat", LIBAVFORMAT_VERSION_MAJOR, &ffapi::AVFormatBinding, nullptr},
    {avUtil, "avutil", LIBAVUTIL_VERSION_MAJOR, &ffapi::AVUtilBinding, nullptr},
    {swScale, "swscale", LIBSWSCALE_VERSION_MAJOR, &ffapi::SWScaleBinding, nullptr},
    {swResample, "swresample", LIBSWRESAMPLE_VERSION_MAJOR, &ffapi::SWResampleBinding, nullptr},
    {myUtil, "c", 6, &crt::Binding, nullptr},
    {lbSDL, "SDL-1.2", 0, &sdlapi::Binding, nullptr},
}};

// The order in which a set is loaded: each library after the ones it needs,
// so that a library loaded by full path from a folder finds its dependencies
// already in the process instead of the system's copies.
constexpr std::array<TLibrary, LibraryCount> LoadOrder{
    avUtil, swResample, swScale, avCodec, avFormat, avFilter, avDevice, myUtil, lbSDL};

struct TLibraryStatus {
    std::string Name;  // override file name, "" for the soname
    void* Handle = nullptr;
    void* CompanionHandle = nullptr;
    bool Fixuped = false;
};

// Process-wide loader state; touched by the main thread only.
std::array<TLibraryStatus, LibraryCount> Status;
std::string LastErrMsgValue;
std::string LibraryPathValue;
std::unique_ptr<TFFmpegLoader> GlobalLoader;

std::string WithTrailingDelimiter(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + '/';
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::string LoadLibraryMessage(const std::string& path, const std::string& error)
{
    return "Load library " + path + " error: " + error;
}

std::string LastDlError()
{
    const char* text = dlerror();
    return text ? text : "unknown error";
}

// Loads a library by full path when the folder holds it, otherwise by its
// bare name through the system search (which never looks at the current
// folder). Returns null with the system's text in error.
void* LoadLibraryFromPath(const std::string& folder, const std::string& fileName,
                          std::string& error)
{
    std::string target = fileName;
    if (!folder.empty() && FileExists(WithTrailingDelimiter(folder) + fileName))
        target = WithTrailingDelimiter(folder) + fileName;
    dlerror();
    void* handle = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        error = LastDlError();
    return handle;
}

void AssertNotEmpty(TLibraries libraries)
{
    if (libraries.Empty())
        throw EAssertionFailed("Library set is empty");
}

}  // namespace

void* BindAddress(const std::string& libName, void* handle, const char* name, bool allowNil,
                  bool variable)
{
    dlerror();
    void* address = dlsym(handle, name);
    if (!address && !allowNil) {
        throw Exception(std::string(variable ? "Load variable " : "Load function ") + name + "@" +
                        libName + " error: " + LastDlError());
    }
    return address;
}

std::string TFFmpegLoader::GetLibraryFileName(TLibrary library)
{
    const TLibraryStatus& status = Status[library];
    if (!status.Name.empty())
        return status.Name;
    const TLibraryItem& item = LibraryItems[library];
    return "lib" + std::string(item.Name) + ".so." + std::to_string(item.Version);
}

void TFFmpegLoader::SetLibraryFileName(TLibrary library, const std::string& fileName)
{
    Status[library].Name = fileName;
}

bool TFFmpegLoader::Load(TLibrary library)
{
    TLibraryStatus& status = Status[library];
    const TLibraryItem& item = LibraryItems[library];

    // A file name with a folder keeps it; otherwise LibraryPath gives one.
    std::filesystem::path file = GetLibraryFileName(library);
    std::string folder =
        file.has_parent_path() ? WithTrailingDelimiter(file.parent_path()) : std::string();
    if (folder.empty() && !LibraryPathValue.empty())
        folder = WithTrailingDelimiter(LibraryPathValue);
    const std::string fileName = file.filename();
    const std::string shownPath = folder + fileName;

    if (!status.Handle) {
        std::string error;
        // The companion comes from the folder only with the library itself:
        // the system's library must keep the system's companion.
        if (item.Companion && !folder.empty() && FileExists(folder + fileName) &&
            FileExists(folder + item.Companion)) {
            status.CompanionHandle = LoadLibraryFromPath(folder, item.Companion, error);
            if (!status.CompanionHandle) {
                LastErrMsgValue = LoadLibraryMessage(folder + item.Companion, error);
                return false;
            }
        }
        status.Handle = LoadLibraryFromPath(folder, fileName, error);
        if (!status.Handle) {
            LastErrMsgValue = LoadLibraryMessage(shownPath, error);
            Unload(library);  // the companion, when one was loaded
            return false;
        }
    }

    if (!status.Fixuped) {
        try {
            item.Binding->Fixup(fileName, status.Handle);
            if (item.Binding->Version) {
                const int found = static_cast<int>(item.Binding->Version() >> 16);
                if (found != item.Version) {
                    throw Exception(LoadLibraryMessage(
                        shownPath, "version " + std::to_string(found) + " found, " +
                                       std::to_string(item.Version) + " expected"));
                }
            }
            status.Fixuped = true;
        } catch (const std::exception& e) {
            LastErrMsgValue = e.what();
        }
        if (!status.Fixuped) {
            // Entry points bound before the failure must not point into the
            // freed module.
            item.Binding->Unfix();
            Unload(library);
            return false;
        }
    }
    // Also on a repeated load: the callback and the logger's level are
    // applied again.
    if (library == avUtil && FInstallLogger)
        GetFFLogger().InstallAVLogCallback();
    return true;
}

bool TFFmpegLoader::Load(TLibraries libraries)
{
    AssertNotEmpty(libraries);
    TLibraries loadedHere;
    for (TLibrary library : LoadOrder) {
        if (!libraries.Contains(library))
            continue;
        const bool before = Loaded(library);
        if (!Load(library)) {
            // Only what this call loaded goes: other components may be using
            // the members that were loaded before.
            if (!loadedHere.Empty())
                Unload(loadedHere);
            return false;
        }
        if (!before)
            loadedHere = loadedHere + TLibraries{library};
    }
    return true;
}

bool TFFmpegLoader::Loaded(TLibrary library) const
{
    return Status[library].Handle != nullptr && Status[library].Fixuped;
}

bool TFFmpegLoader::Loaded(TLibraries libraries) const
{
    AssertNotEmpty(libraries);
    for (TLibrary library : LoadOrder)
        if (libraries.Contains(library) && !Loaded(library))
            return false;
    return true;
}

void TFFmpegLoader::Unload(TLibrary library)
{
    TLibraryStatus& status = Status[library];
    if (status.Fixuped) {
        LibraryItems[library].Binding->Unfix();
        status.Fixuped = false;
    }
    if (status.Handle) {
        dlclose(status.Handle);
        status.Handle = nullptr;
    }
    if (status.CompanionHandle) {
        dlclose(status.CompanionHandle);
        status.CompanionHandle = nullptr;
    }
}

void TFFmpegLoader::Unload(TLibraries libraries)
{
    AssertNotEmpty(libraries);
    // Dependents first, so each module's last user is gone when it is freed.
    for (auto it = LoadOrder.rbegin(); it != LoadOrder.rend(); ++it)
        if (libraries.Contains(*it))
            Unload(*it);
}

std::string TFFmpegLoader::LastErrMsg() const
{
    return LastErrMsgValue;
}

std::string TFFmpegLoader::LibraryPath() const
{
    return LibraryPathValue;
}

void TFFmpegLoader::SetLibraryPath(const std::string& path)
{
    LibraryPathValue = path;
}

TFFmpegLoader& GlobalFFmpegLoader()
{
    if (!GlobalLoader)
        throw EAssertionFailed("The engine has not been started");
    return *GlobalLoader;
}

void CreateGlobalFFmpegLoader()
{
    GlobalLoader = std::make_unique<TFFmpegLoader>();
}

void FreeGlobalFFmpegLoader()
{
    GlobalLoader.reset();
    LastErrMsgValue.clear();
    LibraryPathValue.clear();
    Status = {};
}
