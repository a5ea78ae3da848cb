// The name order's collation from the collation library, with the settings
// the window's toolkit collates with, so that keys made here compare as the
// toolkit's do.

#include "browse/Collation.h"

#include <unicode/ucol.h>

#include <algorithm>

namespace browse::collation {

struct Collator {
    UCollator* collator;
};

void Close::operator()(Collator* collator) const
{
    if (collator)
        ucol_close(collator->collator);
    delete collator;
}

namespace {

// "sk_SK.UTF-8@euro" is "sk_SK" to the library; C and POSIX have no
// language, and fall back to English as the window does rather than to
// code point order, in which "C.mp3" precedes "b.mp3".
std::string libraryName(const std::string& locale)
{
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return "en_US";
    return name;
}

} // namespace

Handle open(const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(libraryName(locale).c_str(), &status);
    if (U_FAILURE(status) || !collator) {
        ucol_close(collator);
        return nullptr;
    }
    // Case below letters and accents, lower case first; punctuation other
    // than hyphen and apostrophe (which the order strips) counts; a text
    // written decomposed weighs as its composed twin.
    const auto set = [&](UColAttribute attribute, UColAttributeValue value) {
        UErrorCode ignored = U_ZERO_ERROR;
        ucol_setAttribute(collator, attribute, value, &ignored);
    };
    set(UCOL_NORMALIZATION_MODE, UCOL_ON);
    set(UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH);
    set(UCOL_NUMERIC_COLLATION, UCOL_OFF);
    set(UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE);
    return Handle(new Collator{collator});
}

Handle copy(const Collator& collator)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* clone = ucol_clone(collator.collator, &status);
    if (U_FAILURE(status) || !clone) {
        ucol_close(clone);
        return nullptr;
    }
    return Handle(new Collator{clone});
}

void appendKey(const Collator* collator, std::u16string_view text, std::string& out)
{
    if (!collator)
        return;
    const std::size_t start = out.size();
    const auto length = static_cast<int32_t>(text.size());
    std::size_t room = 3 * text.size() + 16;
    for (;;) {
        out.resize(start + room);
        const int32_t size = ucol_getSortKey(collator->collator, text.data(), length,
                                             reinterpret_cast<uint8_t*>(out.data() + start),
                                             static_cast<int32_t>(room));
        // The key ends in its one zero byte, which is left out.
        if (size > 0 && static_cast<std::size_t>(size) <= room) {
            out.resize(start + static_cast<std::size_t>(size) - 1);
            return;
        }
        if (size <= 0) {
            out.resize(start);
            return;
        }
        room = static_cast<std::size_t>(size);
    }
}

int compare(const Collator* collator, std::u16string_view a, std::u16string_view b)
{
    if (!collator)
        return 0;
    const UCollationResult c = ucol_strcoll(collator->collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                            static_cast<int32_t>(b.size()));
    return c == UCOL_EQUAL ? 0 : (c == UCOL_LESS ? -1 : 1);
}

} // namespace browse::collation
