/*
 * Loads hook libraries into a process-wide map keyed by resolved path and guarded by a mutex, so
 * each file is opened once. FrameHookAdd looks up the three named exports, runs Configure and
 * appends the entry. FrameHookProcess passes each picture through the entries in order, and
 * FrameHookRelease hands each ctx to its Release before emptying the chain.
 */
#include "engine/hooks/FrameHook.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "engine/common/MediaOwners.h"
#include "engine/runtime/FFmpegLogger.h"

namespace {

// Loaded hook libraries by real path. Modules stay loaded for the life of the
// process, so a chain's function pointers can never dangle.
class THookLibraries {
public:
    // The module of path, loading it on first use; null on failure, with the
    // reason logged.
    void* Find(const std::string& path)
    {
        if (path.empty() || path[0] != '/') {
            GetFFLogger().LogFmt(nullptr, llError, "%s: the hook library path must be absolute",
                                 path.c_str());
            return nullptr;
        }
        // Given no buffer, realpath allocates the resolved name, so symlinks and other spellings
        // of one file share a key. When it fails, the path is tried as given, and dlopen reports
        // the error.
        TMallocPtr<char> real(realpath(path.c_str(), nullptr));
        const std::string key = real ? real.get() : path;
        // The lock is held across dlopen, so two threads loading one path cannot both insert it.
        std::lock_guard<std::mutex> lock(FLock);
        if (auto it = FModules.find(key); it != FModules.end())
            return it->second;
        // RTLD_NOW makes unresolved symbols fail here rather than during a picture. Failed loads
        // are not recorded, so a later call tries again.
        void* module = dlopen(key.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* reason = dlerror();
            GetFFLogger().Log(nullptr, llError, reason ? reason : key);
            return nullptr;
        }
        FModules.emplace(key, module);
        return module;
    }

private:
    std::mutex FLock;  // guards FModules
    std::map<std::string, void*> FModules;
};

THookLibraries& HookLibraries()
{
    static THookLibraries libraries;
    return libraries;
}

template <class TFn>
TFn Export(void* module, const char* name)
{
    return reinterpret_cast<TFn>(dlsym(module, name));
}

}  // namespace

int FrameHookAdd(TFrameHookChain& chain, int argc, char* argv[])
{
    if (argc < 1 || !argv || !argv[0])
        return -2;
    const char* path = argv[0];
    void* module = HookLibraries().Find(path);
    if (!module)
        return -1;

    TFrameHookEntry entry;
    entry.Configure = Export<TFrameHookConfigureFn>(module, "Configure");
    entry.Process = Export<TFrameHookProcessFn>(module, "Process");
    entry.Release = Export<TFrameHookReleaseFn>(module, "Release");
    if (!entry.Process) {
        GetFFLogger().LogFmt(nullptr, llError, "Failed to find Process entrypoint in %s", path);
        return -2;
    }
    // Configure is needed only when arguments besides the path are given, and Release is optional.
    if (!entry.Configure && argc > 1) {
        GetFFLogger().LogFmt(nullptr, llError, "Failed to find Configure entrypoint in %s", path);
        return -2;
    }
    // Space is reserved before Configure, so the push_back after it cannot throw and lose a
    // configured ctx that no Release would then reach.
    try {
        chain.reserve(chain.size() + 1);
    } catch (const std::bad_alloc&) {
        return AVERROR(ENOMEM);
    }
    if (entry.Configure && entry.Configure(&entry.ctx, argc, argv) != 0) {
        GetFFLogger().LogFmt(nullptr, llError, "Failed to Configure %s", path);
        return AVERROR(EINVAL);
    }
    chain.push_back(entry);
    return 0;
}

void FrameHookProcess(const TFrameHookChain& chain, TAVPicture& picture, int pixFmt, int width,
                      int height, int64_t pts)
{
    for (const TFrameHookEntry& entry : chain)
        entry.Process(entry.ctx, &picture, pixFmt, width, height, pts);
}

void FrameHookRelease(TFrameHookChain& chain)
{
    for (const TFrameHookEntry& entry : chain)
        if (entry.Release)
            entry.Release(entry.ctx);
    chain.clear();
}
