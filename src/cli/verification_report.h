#pragma once

#include "core/verify/archive_verify.h"

#include <iosfwd>
#include <vector>

namespace vaultix::cli {

// The exit code for what the verify of these archives found: Clean when
// every one is sound, Warnings when some hold warnings only, Errors when one
// holds errors or its marker disagrees, OperationalError when one cannot be
// read; the worst of them.
[[nodiscard]] int exitCodeOf(const std::vector<ArchiveVerification>& verifications);

// The verifications as one JSON document: an array of the archives, each
// with its path, name, whether it is readable (and why not), the counts, its
// marker and whether that agrees.
void printVerificationsAsJson(const std::vector<ArchiveVerification>& verifications, std::ostream& out);

}  // namespace vaultix::cli
