// libFuzzer entry: arbitrary bytes as a definition file and a record type's
// three files, checked in scan and display modes.

#include "scan_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vaultix::fuzz::runScanInput(data, size);
    return 0;
}
