#pragma once

// A journal that refuses its first record, as a full disk would: the writer
// takes the folder's lock, then its journals' folder is taken away and a
// file put in its place, so the journal's own file cannot be made.

#include "TempDir.h"

#include "journal/Journal.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// Windows keeps a folder while a file in it is open, and the lock is one:
// there the folder cannot be taken away, and the tests that need it skip.
#ifdef _WIN32
inline constexpr bool kJournalCanBeRefused = false;
#else
inline constexpr bool kJournalCanBeRefused = true;
#endif
inline constexpr const char* kNoRefusedJournal =
    "Windows keeps a folder while the journal's lock in it is open: no journal can be made to refuse a record";

inline std::unique_ptr<journal::Writer> refusingWriter(const std::string& state, const std::string& folder,
                                                       std::string_view what)
{
    auto writer = journal::Writer::begin(state, folder, what);
    if (writer) {
        const std::string journals = journal::journalFolder(state, folder);
        std::filesystem::remove_all(pathOfUtf8(journals));
        writeBytes(journals, "");
    }
    return writer;
}
