// Feeds every file of one fuzz target's corpus through the target.

#include "FuzzSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

// Replays each regular file of the corpus folder through the linked fuzz target, one test case per
// file. The folder is read while the tests are being registered, and a fuzz::Broken thrown by the
// target fails only the case of that input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> corpus()
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of throwing
    // during registration; HasSeeds then fails.
    for (const auto& entry : std::filesystem::directory_iterator(ONDREL_FUZZ_CORPUS, error)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps the numbers in the test names stable for an
    // unchanged corpus.
    std::sort(files.begin(), files.end());
    return files;
}

class Corpus : public ::testing::TestWithParam<std::filesystem::path> {};

// A test name of letters, digits and underscores, numbered to stay unique.
std::string testName(const ::testing::TestParamInfo<std::filesystem::path>& info)
{
    // At index 3, "a-b.bin" becomes "3_a_b_bin"; the index keeps it apart from "a_b.bin".
    std::string name = std::to_string(info.index) + "_" + info.param.filename().string();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

} // namespace

TEST(CorpusFolder, HasSeeds)
{
    EXPECT_FALSE(corpus().empty()) << "no seeds in " << ONDREL_FUZZ_CORPUS;
}

TEST_P(Corpus, InputKeepsTheInvariants)
{
    const std::string input = readBytes(GetParam().string());
    try {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    } catch (const fuzz::Broken& broken) {
        FAIL() << GetParam() << ": " << broken.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Corpus, ::testing::ValuesIn(corpus()), testName);
