#include "engine/common/ReadLimits.h"

#include <algorithm>
#include <cstring>

int TReadAllowance::Allowed(int size)
{
    const bool bytesUsed = Limits.Bytes >= 0 && Read >= Limits.Bytes;
    if (bytesUsed || (Limits.ZeroRun >= 0 && ZeroRun >= Limits.ZeroRun)) {
        Reached = true;
        return 0;
    }
    return Limits.Bytes < 0 ? size : static_cast<int>(std::min<int64_t>(size, Limits.Bytes - Read));
}

void TReadAllowance::Count(const uint8_t* buffer, int n)
{
    Read += n;
    if (Limits.ZeroRun < 0)
        return;
    // A read of zeros alone is told by the library's comparison, which
    // stays quick in every build; real data seldom ends with a zero.
    if (buffer[0] == 0 && std::memcmp(buffer, buffer + 1, n - 1) == 0) {
        ZeroRun += n;
        return;
    }
    int last = n;
    while (buffer[last - 1] == 0)
        --last;
    ZeroRun = n - last;
}
