// Precompiled for the test programs that use Qt: the test headers and the
// Qt Widgets module.
#pragma once

#include <QtWidgets>

#include "cmake/pch/Test.h"
