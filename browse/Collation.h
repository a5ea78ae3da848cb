#pragma once

// The one part of the name order that differs by system: the collation that
// weighs a text. Linux has the collation library (CollationIcu.cpp);
// Windows, built without it, an emulation over the C library's calls
// (CollationWindows.cpp), whose differences the manual page lists.

#include <memory>
#include <string>
#include <string_view>

namespace browse::collation {

struct Collator;
struct Close {
    void operator()(Collator* collator) const;
};
using Handle = std::unique_ptr<Collator, Close>;

// `locale` as the environment spells it ("sk_SK.UTF-8"); C and POSIX
// collate as English, and so does an empty name on Linux, where on Windows
// it means the user's setting. Null where the system has no collation for it: texts
// then weigh by their code units alone.
Handle open(const std::string& locale);
// A collator of the same order for another thread; null where none can be
// made, and then fewer threads work.
Handle copy(const Collator& collator);

// Appends the key of `text`: keys compare as bytes in the collation's
// order, with case below letters and accents, lower case first, blanks and
// punctuation counted. No key holds the byte 0 at its end.
void appendKey(const Collator* collator, std::u16string_view text, std::string& out);
// Texts whose keys tie: below zero when a goes first, zero when the
// collation finds them equal.
int compare(const Collator* collator, std::u16string_view a, std::u16string_view b);

} // namespace browse::collation
