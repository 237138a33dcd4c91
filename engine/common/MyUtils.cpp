/*
 * Holds the engine's small helpers. Times go from Unix seconds through UnixTimeToLocal into a
 * TDateTime, which DateTimeText splits with DecodeDateTime into fields before it fills the tokens
 * of its format. The program's path is read from /proc/self/exe, and main-thread work goes through
 * MainThread.
 */
#include "engine/common/MyUtils.h"

#include "engine/common/FileIdentity.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/Format.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"

std::string SizeToText(int64_t size)
{
    constexpr int64_t KB = 1024, MB = 1024 * KB, GB = 1024 * MB;
    // The comparisons are strict: exactly 1048576 gives "1024.00 KB", and 1536 gives "1.50 KB".
    if (size > GB)
        return Format("%.2f GB", static_cast<double>(size) / GB);
    if (size > MB)
        return Format("%.2f MB", static_cast<double>(size) / MB);
    if (size > KB)
        return Format("%.2f KB", static_cast<double>(size) / KB);
    return Format("%lld Byte", static_cast<long long>(size));
}

void SplitFirst(std::string& text, std::string_view separator, bool remove, std::string& head)
{
    const size_t at = separator.empty() ? std::string::npos : text.find(separator);
    if (at == std::string::npos) {
        head = text;
        if (remove)
            text.clear();
        return;
    }
    head = text.substr(0, at);
    // For example, text "a=b=c" with separator "=" gives head "a" and leaves "b=c".
    if (remove)
        text.erase(0, at + separator.size());
}

int64_t FileSizeByName(const std::string& fileName)
{
    struct stat st {};
    if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0)
        return -1;
    // A folder entry has no size of its own, as in a directory listing.
    return S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
}

bool SameFile(const std::string& first, const std::string& second)
{
    return TFileIdentity(first).SameAs(TFileIdentity(second));
}

std::string GetAppFileName()
{
    std::string path(4096, '\0');
    // readlink writes no terminating null, so the buffer is cut to the n bytes it returned; a
    // failure gives an empty name.
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0)
        return {};
    path.resize(static_cast<size_t>(n));
    return path;
}

std::string GetAppPath()
{
    return ExtractFilePath(GetAppFileName());
}

double TimeZoneBias()
{
    ::tzset();
    // timezone: seconds west of UTC for standard time.
    return -static_cast<double>(::timezone) / 86400.0;
}

TDateTime UnixTimeToLocal(int64_t seconds)
{
    // 25569 is the TDateTime of 1 January 1970, so 86400 seconds gives 25570 plus the bias.
    return static_cast<double>(seconds) / 86400.0 + 25569.0 + TimeZoneBias();
}

namespace {

struct TDecodedTime {
    int Year, Month, Day, Hour, Minute, Second, MSec;
};

TDecodedTime DecodeDateTime(TDateTime dateTime)
{
    constexpr int64_t MSecsPerDay = 86400000;
    // The whole value is rounded to milliseconds before it is split, so a value just under a
    // millisecond boundary is not cut down by floating-point error.
    const int64_t total = std::llround(dateTime * MSecsPerDay);
    const int64_t date = total / MSecsPerDay;  // toward zero, as the date part
    // A negative value keeps its date rounded toward zero and takes the absolute remainder as the
    // time: -1.25 gives date -1 (29 December 1899) and 06:00.
    const int64_t time = std::llabs(total) % MSecsPerDay;
    using namespace std::chrono;
    const year_month_day ymd{sys_days{year{1899} / December / 30} + days{date}};
    return {int(ymd.year()),     int(unsigned(ymd.month())), int(unsigned(ymd.day())),
            int(time / 3600000), int(time / 60000 % 60),     int(time / 1000 % 60),
            int(time % 1000)};
}

// Length of the run of ch at the start of text, case-insensitive.
size_t RunLength(std::string_view text, char ch)
{
    size_t n = 0;
    // OR with 0x20 lowers ASCII letters, so ch must be passed in lower case; then "Y" and "y" both
    // count.
    while (n < text.size() && (text[n] | 0x20) == ch)
        ++n;
    return n;
}

}  // namespace

std::string DateTimeText(std::string_view format, TDateTime dateTime)
{
    const TDecodedTime t = DecodeDateTime(dateTime);
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        const std::string_view rest = format.substr(i);
        const char ch = static_cast<char>(rest[0] | 0x20);
        size_t n = 1;
        switch (ch) {
        case 'y':
            n = RunLength(rest, 'y');
            // Three or more y give four digits, and fewer give the year modulo 100; the whole run
            // is consumed, so "yyyyy" prints the year once.
            out += n >= 3 ? Format("%.4d", t.Year) : Format("%.2d", t.Year % 100);
            break;
        case 'm':
            // A run is taken at most two letters at a time, so "mmm" reads as "mm" and then "m"
            // and prints the month twice.
            n = std::min<size_t>(RunLength(rest, 'm'), 2);
            out += Format(n == 2 ? "%.2d" : "%d", t.Month);
            break;
        case 'd':
            n = std::min<size_t>(RunLength(rest, 'd'), 2);
            out += Format(n == 2 ? "%.2d" : "%d", t.Day);
            break;
        case 'h':
            n = std::min<size_t>(RunLength(rest, 'h'), 2);
            out += Format(n == 2 ? "%.2d" : "%d", t.Hour);
            break;
        case 'n':
            n = std::min<size_t>(RunLength(rest, 'n'), 2);
            out += Format(n == 2 ? "%.2d" : "%d", t.Minute);
            break;
        case 's':
            n = std::min<size_t>(RunLength(rest, 's'), 2);
            out += Format(n == 2 ? "%.2d" : "%d", t.Second);
            break;
        case 'z':
            // Three or more z consume exactly three, printed with three digits; one or two consume
            // one, so "zz" prints the milliseconds twice without padding.
            n = RunLength(rest, 'z') >= 3 ? 3 : 1;
            out += Format(n == 3 ? "%.3d" : "%d", t.MSec);
            break;
        case '"': {
            // A quote with no closing one copies the rest of the format and ends it.
            const size_t end = rest.find('"', 1);
            n = end == std::string_view::npos ? rest.size() : end + 1;
            out += rest.substr(1, (end == std::string_view::npos ? rest.size() : end) - 1);
            break;
        }
        default:
            out += rest[0];
        }
        i += n;
    }
    return out;
}

void ProcessPendingMessages()
{
    MainThread::CheckSynchronize();
}

void CallInMainThread(const std::function<void()>& method)
{
    MainThread::Synchronize(method);
}
