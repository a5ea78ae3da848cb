#pragma once

#include <optional>
#include <string>
#include <string_view>

// Texts between the user's locale and UTF-8, which the core speaks: the
// arguments come in the locale's encoding, and what is shown goes out in it.
namespace cli {

class LocaleText {
public:
    // The encoding of the locale set with setlocale(LC_ALL, "").
    static LocaleText fromEnvironment();
    // An encoding by its iconv name. Plain ASCII, the C locale's, counts as
    // UTF-8: under cron or LANG=C a terminal still sends UTF-8, and reading
    // it as anything else would refuse every accented letter.
    explicit LocaleText(std::string encoding);

    bool isUtf8() const { return utf8_; }
    const std::string& encoding() const { return encoding_; }

    // Nothing when the text is not valid in the encoding.
    std::optional<std::string> toUtf8(std::string_view text) const;
    // A character the encoding has no form for becomes "?".
    std::string fromUtf8(std::string_view utf8) const;

private:
    std::string encoding_;
    bool utf8_ = true;
};

// Whether text is valid UTF-8.
bool isValidUtf8(std::string_view text);

} // namespace cli
