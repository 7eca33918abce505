#pragma once

#include "largest_database.h"
#include "core/platform/user_interface.h"

#include <cstdio>
#include <string>

namespace vaultix::bench {

// Answers every message box with OK or No and prints its text, so that a
// benchmark that meets a problem says so.
class SilentUi : public UserInterface {
public:
    Answer message(MessageKind, const std::string& text, Buttons buttons, int) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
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
