#pragma once

#include "largest_database.h"
#include "core/platform/user_interface.h"

#include <cstdio>
#include <string>

namespace vaultix::bench {

// Answers every message box as the silent user does and prints its text,
// so that a benchmark that meets a problem says so.
class SilentUi : public SilentUserInterface {
public:
    Answer message(MessageKind kind, const std::string& text, Buttons buttons, HelpContext help) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        return SilentUserInterface::message(kind, text, buttons, help);
    }
};

// The largest database, built once per run: damaged for the check, sound
// for the jobs that refuse damage.
inline support::LargestDatabase& largestDatabase(bool damaged)
{
    if (damaged) {
        static support::LargestDatabase withDamage(true);
        return withDamage;
    }
    static support::LargestDatabase sound(false);
    return sound;
}

}  // namespace vaultix::bench
