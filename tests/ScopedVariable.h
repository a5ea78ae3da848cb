#pragma once

// One environment variable set to a UTF-8 value, or taken away with none,
// for the life of one object; afterwards as it was. On Windows in UTF-16,
// as the program reads it.

#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

class ScopedVariable {
public:
    ScopedVariable(std::string name, const std::optional<std::string>& value)
        : name_(std::move(name))
        , saved_(get(name_))
    {
        set(name_, value);
    }
    ~ScopedVariable() { set(name_, saved_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
#ifdef _WIN32
    static std::wstring wide(const std::string& text) { return pathOfUtf8(text).wstring(); }
    static std::optional<std::string> get(const std::string& name)
    {
        const wchar_t* value = _wgetenv(wide(name).c_str());
        return value ? std::optional<std::string>(utf8Of(std::filesystem::path(value))) : std::nullopt;
    }
    // An empty value takes the variable away.
    static void set(const std::string& name, const std::optional<std::string>& value)
    {
        _wputenv_s(wide(name).c_str(), value ? wide(*value).c_str() : L"");
    }
#else
    static std::optional<std::string> get(const std::string& name)
    {
        const char* value = std::getenv(name.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void set(const std::string& name, const std::optional<std::string>& value)
    {
        value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
#endif

    std::string name_;
    std::optional<std::string> saved_;
};
