#pragma once
// General helpers of the engine: texts of sizes, file sizes and identity, the
// program's own path, local times, and handing work to the main thread.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Days since 30 December 1899, with the time of day as the fraction.
using TDateTime = double;

// "%d Byte", "%.2f KB", "%.2f MB" or "%.2f GB"; each threshold is strict
// (1024 bytes stay bytes). The decimal separator is always ".".
std::string SizeToText(int64_t size);

// head := the text before the first separator (case-sensitive); with remove,
// text keeps only what follows it. Without one, head is the whole text and,
// with remove, text becomes empty. An empty separator never matches.
void SplitFirst(std::string& text, std::string_view separator, bool remove, std::string& head);

// Size in bytes of an existing file or folder entry; -1 when there is none.
int64_t FileSizeByName(const std::string& fileName);

// Both names lead to one file (TFileIdentity::SameAs).
bool SameFile(const std::string& first, const std::string& second);

// The running program's file, and its folder with a trailing "/".
std::string GetAppFileName();
std::string GetAppPath();

// The standard (not daylight-saving) offset of local time from UTC, in days.
double TimeZoneBias();
// Seconds since 1970 as a local date-time (standard time).
TDateTime UnixTimeToLocal(int64_t seconds);
// Formats a date-time. Tokens: yyyy, yy, mm/m (month), dd/d, hh/h, nn/n
// (minutes), ss/s, zzz (milliseconds); text in double quotes and every other
// character is copied.
std::string DateTimeText(std::string_view format, TDateTime dateTime);

// Runs every call that other threads handed to the main thread (main thread
// only). Used while the main thread waits for a worker.
void ProcessPendingMessages();
// Runs method on the main thread and waits for it; on the main thread at once.
void CallInMainThread(const std::function<void()>& method);
