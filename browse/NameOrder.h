#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "browse/LocaleCalls.h"

namespace browse {

// The order of the listed names after the user's locale, for front ends
// without a toolkit, with the rules of the window's list: letters compare
// without regard to case first and case decides only between names that
// differ in nothing else, lower case first; hyphens and apostrophes are
// passed over until then; names that still tie go by code point.
//
// The window's toolkit counts blanks and punctuation, puts them before
// digits and digits before letters, where the C library's tables pass over
// punctuation and put digits after letters in some languages. So only runs
// of letters are weighed by the C library; blanks, punctuation and digits
// are weighed here, in the toolkit's order.
class NameOrder {
public:
    // `locale` names an LC_COLLATE locale; empty means the user's, from the
    // environment. A locale that orders by code point (C, POSIX, C.UTF-8)
    // or that is not installed gives way to en_US.UTF-8 where that is
    // installed, as the window falls back to English; else letters weigh
    // as their lower-case code points.
    explicit NameOrder(const std::string& locale = {});
    ~NameOrder();
    NameOrder(const NameOrder&) = delete;
    NameOrder& operator=(const NameOrder&) = delete;

    // The positions of names (file-system bytes, UTF-8) in display order.
    // Each name's key is made once, so 50,000 names do not run the
    // collation per comparison.
    std::vector<std::size_t> order(const std::vector<std::string>& names) const;

    // The names in display order.
    void sort(std::vector<std::string>& names) const;

    bool lessThan(std::string_view a, std::string_view b) const;

private:
    std::string firstLevel(std::string_view name, bool passOverHyphens) const;
    void weighAsciiLetters();
    std::string letterWeights(std::string_view run) const;
    std::string otherLevels(std::string_view name) const;
    bool isLetter(std::string_view character) const;
    // Asks isLetter of every character beyond ASCII in names.
    void learnLetters(const std::vector<std::string>& names) const;
    int compareTied(std::string_view a, std::string_view b) const;

    locale_t collation_ = locale_t{};
    // Whether letters weigh by the C library's collation, or by their
    // lower-case code points.
    bool collates_ = false;
    // Whether a character beyond ASCII is a letter, once asked; order()
    // learns all it meets before the cores read it side by side.
    mutable std::unordered_map<char32_t, bool> letters_;
    // The first-level weights of each ASCII letter, and the pairs of them
    // that the language weighs as one (as Slovak does "ch"): a run of ASCII
    // letters without such a pair is weighed letter by letter, without a
    // call into the C library.
    std::array<std::string, 128> asciiWeights_{};
    std::bitset<128 * 128> joinedPairs_{};
};

} // namespace browse
