// A file under the test's own HOME.
#pragma once

#include <cstdlib>
#include <string>

inline std::string HomePath(const std::string& AName)
{
    return std::string(std::getenv("HOME")) + "/" + AName;
}
