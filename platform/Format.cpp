/*
 * Formats printf-style text into a std::string under the "C" locale, so decimal points never
 * follow the user's locale. A first vsnprintf measures the output and a second one writes it.
 */
#include "platform/Format.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace {

// One "C" locale for the process; uselocale makes it the calling thread's
// locale only for the duration of the call.
locale_t CLocale()
{
    struct Owner {
        locale_t handle = newlocale(LC_ALL_MASK, "C", locale_t(0));
        ~Owner()
        {
            if (handle)
                freelocale(handle);
        }
    };
    static const Owner owner;
    return owner.handle;
}

class ScopedCLocale {
public:
    ScopedCLocale() : FPrevious(uselocale(CLocale())) {}
    ~ScopedCLocale() { uselocale(FPrevious); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t FPrevious;
};

}  // namespace

std::string FormatV(const char* fmt, va_list args)
{
    ScopedCLocale cLocale;
    va_list sizing;
    // The sizing pass consumes its va_list, so it works on a copy and leaves the original for the
    // writing pass.
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, sizing);
    va_end(sizing);
    // A negative result (an encoding error) and empty output both give an empty string.
    if (length <= 0)
        return std::string();
    std::string result(size_t(length), '\0');
    // size() + 1 leaves room for the terminating null that std::string keeps after its characters.
    std::vsnprintf(result.data(), result.size() + 1, fmt, args);
    return result;
}

std::string Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string result = FormatV(fmt, args);
    va_end(args);
    return result;
}
