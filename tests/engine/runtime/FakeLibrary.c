// A stand-in for an FFmpeg library: every name of one entry list exported as
// an empty function. The build chooses the list (FAKE_ENTRIES), renames the
// listed version entry out of the way, and sets the version symbol
// (FAKE_VERSION_SYMBOL) and the major number it reports (FAKE_MAJOR);
// -D<name>=<other> drops one more export.
#include "engine/runtime/FFmpegEntries.h"

#define FAKE_NO_ENTRIES(F, V)

#define FAKE_FUNCTION(name)                                                                        \
    void name(void)                                                                                \
    {}
#define FAKE_VARIABLE(name) char name[16];
FAKE_ENTRIES(FAKE_FUNCTION, FAKE_VARIABLE)

unsigned fake_version(void) __asm__(FAKE_VERSION_SYMBOL);
unsigned fake_version(void)
{
    return (unsigned)FAKE_MAJOR << 16;
}
