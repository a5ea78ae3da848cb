#pragma once

#include <string>
#include <string_view>

// The few pieces of JSON the program writes: one object a line.
namespace cli::json {

// A JSON string of UTF-8 text; a byte that is not valid UTF-8 becomes
// U+FFFD, so the output stays valid whatever a file name holds.
std::string string(std::string_view utf8);

// The bytes as hexadecimal digits, for names that are not valid UTF-8.
std::string hex(std::string_view bytes);

// An object built member by member, in the order added.
class Object {
public:
    Object& raw(std::string_view key, std::string_view json);
    Object& text(std::string_view key, std::string_view utf8) { return raw(key, string(utf8)); }
    Object& number(std::string_view key, long long value) { return raw(key, std::to_string(value)); }
    Object& boolean(std::string_view key, bool value) { return raw(key, value ? "true" : "false"); }
    // A file name: its text, and its bytes too when they are not UTF-8.
    Object& name(std::string_view key, std::string_view bytes);
    std::string str() const { return body_ + "}"; }

private:
    std::string body_ = "{";
};

} // namespace cli::json
