#pragma once
// Folders only this user can enter, for the files a conversion writes beside
// its output (two-pass logs, statistics): one shared root per kind, and
// below it a folder of each task's own, so tasks running at once never meet.

#include <string>

// The folder at path, made with its missing parents; it must be a folder of
// this user's that nobody else can enter (it is narrowed to that when it is
// the user's). Empty when it cannot be had.
std::string PrivateFolder(const std::string& path);

// A new folder of its own under the private folder root, named
// "<prefix>XXXXXX"; empty when it cannot be made.
std::string NewPrivateFolder(const std::string& root, const std::string& prefix);

// The user's private folder for two-pass logs: "morvik-passlog-<uid>" in
// TMPDIR (else /tmp); empty when it cannot be had.
std::string PassLogRoot();

// The user's private folder for statistics files: "Morvik/vstats" under
// XDG_STATE_HOME (else ~/.local/state); empty when there is no home.
std::string StatisticsRoot();
