#pragma once

// The environment of the program's tests on Linux and on Windows: which
// system runs them, and the variable the journals' folder is read from,
// set for one test alone with a ScopedVariable.

#include "ScopedVariable.h"

#ifdef _WIN32
inline constexpr bool kWindows = true;
// The one variable the journals' folder is read from: %LOCALAPPDATA%\ondrel.
inline constexpr const char* kStateVariable = "LOCALAPPDATA";
#else
inline constexpr bool kWindows = false;
inline constexpr const char* kStateVariable = "XDG_STATE_HOME";
#endif
