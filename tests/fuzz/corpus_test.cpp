// Every seed, and every input that ever broke the scan, replayed through
// the fuzzer's entry without the fuzzer.

#include "scan_input.h"

#include "core/platform/file_reading.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FuzzCorpus, EveryInputEndsInFindingsNotACrash)
{
    std::size_t inputs = 0;
    for (const char* folder : {VAULTIX_FUZZ_DIR "/corpus", VAULTIX_FUZZ_DIR "/regressions"}) {
        if (!std::filesystem::exists(folder))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const auto bytes = vaultix::readWholeFile(entry.path());
            SCOPED_TRACE(entry.path().filename().string());
            vaultix::fuzz::runScanInput(bytes.data(), bytes.size());
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0u);
}

}  // namespace
