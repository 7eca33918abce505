#pragma once

#include <array>
#include <chrono>
#include <ctime>
#include <string>

namespace vaultix {

// A moment as the local clock reads it.
[[nodiscard]] std::tm localTime(std::chrono::system_clock::time_point time);
// The local time now.
[[nodiscard]] std::tm localTimeNow();

// The short date, a blank and the long time of a moment, as the user's
// system writes them (the time left out at midnight exactly): on Windows in
// the formats the user chose for their locale, elsewhere in the user's
// locale's (LC_TIME).
[[nodiscard]] std::string userDateAndTime(std::chrono::system_clock::time_point time);

// The short month names, January first, as the user's locale writes them.
using MonthNames = std::array<std::string, 12>;
[[nodiscard]] MonthNames userMonthNames();

// The same in the locale of that name ("de-DE" on Windows, "de_DE.UTF-8"
// elsewhere); throws std::runtime_error when the system has no such locale.
[[nodiscard]] std::string dateAndTimeIn(const std::string& locale, std::chrono::system_clock::time_point time);
[[nodiscard]] MonthNames monthNamesIn(const std::string& locale);

}  // namespace vaultix
