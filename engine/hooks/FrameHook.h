#pragma once
// Frame-hook libraries: external video filters, loaded by absolute path, that
// export "Configure", "Process" and "Release" with the C calling convention.
// A transcoder keeps its hooks in a chain; each picture passes every entry's
// Process in the order the hooks were added.
//
// Libraries are loaded once per real path (dlopen with RTLD_NOW | RTLD_LOCAL),
// shared by every chain of the process and never unloaded. Loading changes
// neither the current folder nor PATH.

#include <cstdint>
#include <vector>

#include "engine/common/FFUtils.h"

extern "C" {
// 0 on success; the hook may store its state in *ctx.
using TFrameHookConfigureFn = int (*)(void** ctx, int argc, char* argv[]);
// Changes the picture (four plane pointers, four line sizes) in place.
using TFrameHookProcessFn = void (*)(void* ctx, TAVPicture* picture, int pixFmt, int width,
                                     int height, int64_t pts);
using TFrameHookReleaseFn = void (*)(void* ctx);
}

struct TFrameHookEntry {
    TFrameHookConfigureFn Configure = nullptr;
    TFrameHookProcessFn Process = nullptr;
    TFrameHookReleaseFn Release = nullptr;
    void* ctx = nullptr;  // the hook's own state
};

// The hooks of one transcoder, in the order they were added.
using TFrameHookChain = std::vector<TFrameHookEntry>;

// Loads the library argv[0] and appends an entry configured with all of argv.
// The hook may keep pointers into argv: its texts must outlive the entry.
// Returns 0, -1 (no library: path not absolute or not loadable), -2 (no
// argument, or a missing entry point), AVERROR(ENOMEM) (no memory) or
// AVERROR(EINVAL) (Configure refused). Failures are logged at error level; the chain is then
// unchanged.
int FrameHookAdd(TFrameHookChain& chain, int argc, char* argv[]);

// Runs every entry's Process on the picture.
void FrameHookProcess(const TFrameHookChain& chain, TAVPicture& picture, int pixFmt, int width,
                      int height, int64_t pts);

// Runs every entry's Release (when the library has one) and empties the chain.
void FrameHookRelease(TFrameHookChain& chain);
