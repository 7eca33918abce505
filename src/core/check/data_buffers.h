#pragma once

#include "platform/file_reading.h"

namespace vaultix {

// The memory of the data files read before, kept for the next ones to be
// read into: fresh memory costs a page fault for every page. Two buffers
// are kept, one for each of the two record types scanned side by side
// (ScanAhead). Safe to use from any thread.
class DataBuffers {
public:
    // A kept buffer (its contents are left over), or an empty one.
    [[nodiscard]] static Bytes take();
    // Keeps the buffer's memory for a later take; the smallest goes when
    // more than two are kept.
    static void giveBack(Bytes bytes);
};

}  // namespace vaultix
