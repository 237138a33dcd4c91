#pragma once
// Whether a row's input can still be converted when Start comes: it must
// exist and be a regular file (a FIFO or a device would block the probe).

#include <optional>
#include <string>

// nullopt for a regular file, else the reason ("No such file or directory",
// "not a regular file").
std::optional<std::string> InputFileProblem(const std::string& path);
