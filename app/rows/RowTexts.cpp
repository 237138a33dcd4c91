/*
 * Turns a probed duration in microseconds and a size in bytes into column texts, with "N/A" for
 * unknown values. DurationText passes whole seconds to SecToDate.
 */
#include "app/rows/RowTexts.h"

#include "platform/Format.h"
#include "platform/Numbers.h"

std::string SecToDate(int64_t Sec)
{
    // Days are dropped. For 90061 seconds, the hours are 90061 / 3600 = 25, then 25 % 24 = 1, so
    // the text is "01:01:01".
    const int64_t seconds = Sec % 60;
    const int64_t minutes = (Sec / 60) % 60;
    const int64_t hours = (Sec / 3600) % 24;
    return Format("%.2lld:%.2lld:%.2lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(seconds));
}

std::string DurationText(int64_t microseconds)
{
    return microseconds > 0 ? SecToDate(microseconds / 1000000) : "N/A";
}

std::string SizeText(int64_t bytes, std::string_view decimalSeparator)
{
    if (bytes < 0)
        return "N/A";
    // For 1572864 bytes, the size is 1.5 MiB. Times 100 that is 150; rounded and divided back it
    // is 1.5, which prints as "1.5".
    const double megabytes =
        static_cast<double>(Round(static_cast<double>(bytes) / 1024 / 1024 * 100)) / 100;
    // 15 significant digits without trailing zeros; sizes stay far below the
    // exponent form.
    std::string text = Format("%.15G", megabytes);
    // Only the first point is swapped for the caller's separator, so 1.5 with "," gives "1,5MB". A
    // whole number such as 2 prints with no point and stays "2MB".
    if (const size_t point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, decimalSeparator);
    return text + "MB";
}
