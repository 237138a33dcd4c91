// A stand-in for libswscale that exports every listed name as an empty
// function. Building with -Dname=other drops one export; FAKE_MAJOR sets the
// major number that swscale_version reports.
#include "engine/FFmpegEntries.h"

#define swscale_version fake_listed_swscale_version
#define FAKE_FUNCTION(name) void name(void) {}
#define FAKE_VARIABLE(name) char name[16];
FF_SWSCALE_ENTRIES(FAKE_FUNCTION, FAKE_VARIABLE)
#undef swscale_version

unsigned fake_swscale_version(void) __asm__("swscale_version");
unsigned fake_swscale_version(void) { return (unsigned)FAKE_MAJOR << 16; }
