// Dates and times as the user's system writes them: a German user reads the
// previous version's date as Germans write dates, on Linux and on Windows.

#include "core/platform/local_time.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vaultix;

namespace {

std::chrono::system_clock::time_point localMoment(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900, local.tm_mon = month - 1, local.tm_mday = day;
    local.tm_hour = hour, local.tm_min = minute, local.tm_sec = second;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// The German locale: Windows knows it by its name; on Linux the tests build
// it into a folder of their own (VAULTIX_TEST_LOCALES), and the C library
// looks there first.
std::string germanLocale()
{
#ifdef _WIN32
    return "de-DE";
#else
    ::setenv("LOCPATH", VAULTIX_TEST_LOCALES, 1);
    return "de_DE.UTF-8";
#endif
}

TEST(LocalTime, AGermanUserReadsTheDateAsGermansWriteIt)
{
    std::string locale = germanLocale();
    try {
        (void)dateAndTimeIn(locale, localMoment(2026, 12, 31, 4, 11, 12));
    } catch (const std::runtime_error& error) {
        GTEST_SKIP() << error.what() << ": this system cannot make the German locale";
    }
    EXPECT_EQ(dateAndTimeIn(locale, localMoment(2026, 12, 31, 4, 11, 12)), "31.12.2026 04:11:12");
    EXPECT_EQ(dateAndTimeIn(locale, localMoment(2026, 12, 31, 0, 0, 0)), "31.12.2026");
    const MonthNames months = monthNamesIn(locale);
    EXPECT_TRUE(months[11].starts_with("Dez")) << months[11];
    EXPECT_TRUE(months[4].starts_with("Mai")) << months[4];
}

TEST(LocalTime, TheUsersOwnFormatsAreOnesTheSystemGives)
{
    const std::string text = userDateAndTime(localMoment(2026, 12, 31, 4, 11, 12));
    EXPECT_NE(text.find("26"), std::string::npos) << text;
    EXPECT_NE(text.find("11"), std::string::npos) << text;
    EXPECT_EQ(userMonthNames().size(), 12u);
    EXPECT_FALSE(userMonthNames()[0].empty());
}

}  // namespace
