// SPDX-License-Identifier: GPL-3.0-or-later
// Replays saved inputs through a fuzz target without libFuzzer: every regular
// file of each folder named on the command line (a file named there is
// replayed too) goes to LLVMFuzzerTestOneInput once, in name order. A missing
// folder is skipped: a target may have no regressions yet. A crash, a
// sanitizer report or an exception ends the program, which fails the test.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsUnder(const fs::path& place)
{
    std::vector<fs::path> inputs;
    std::error_code error;
    if (fs::is_regular_file(place, error)) {
        inputs.push_back(place);
    } else if (fs::is_directory(place, error)) {
        for (const auto& entry : fs::recursive_directory_iterator(place)) {
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::vector<uint8_t> contents(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv)
{
    int replayed = 0;
    for (int index = 1; index < argc; ++index) {
        for (const fs::path& file : inputsUnder(argv[index])) {
            const std::vector<uint8_t> bytes = contents(file);
            std::fprintf(stderr, "replaying %s (%zu bytes)\n", file.c_str(), bytes.size());
            // An empty vector's data() may be null; the fuzzer never passes null.
            static const uint8_t nothing = 0;
            LLVMFuzzerTestOneInput(bytes.empty() ? &nothing : bytes.data(), bytes.size());
            ++replayed;
        }
    }
    std::fprintf(stderr, "replayed %d inputs\n", replayed);
    return 0;
}
