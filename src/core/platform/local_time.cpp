/*
 * Turns a point in time into local calendar fields and into date and time text, and gives the
 * twelve short month names, either for the user's locale or for one named by the caller. The
 * public functions only pick the locale; the shared helpers formatted and monthNames do the work,
 * once over the Windows API and once over a POSIX locale object. Both variants convert through
 * localTime and leave out the clock part at exactly midnight. No state is kept between calls, and
 * a locale that cannot be used is reported as std::runtime_error.
 */
#include "core/platform/local_time.h"

#include "core/platform/path_text.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <clocale>
#include <locale.h>
#endif

namespace vaultix {

namespace {

// Compares whole seconds, since std::tm holds nothing finer: 00:00:00 gives the date alone,
// 00:00:01 the date and the time.
bool atMidnight(const std::tm& local)
{
    return local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0;
}

}  // namespace

std::tm localTime(std::chrono::system_clock::time_point time)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    // The two platforms' calls take their arguments in opposite order; both fill this caller-owned
    // struct instead of a shared static one, as std::localtime would.
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return local;
}

std::tm localTimeNow()
{
    return localTime(std::chrono::system_clock::now());
}

#ifdef _WIN32

namespace {

// A locale's name as Windows takes it: null for the user's own.
std::wstring wideName(const std::string& locale)
{
    return pathFromUtf8(locale).native();
}

std::string formatted(LPCWSTR locale, std::chrono::system_clock::time_point time)
{
    const std::tm local = localTime(time);
    SYSTEMTIME at{};
    // std::tm counts years from 1900 and months from 0, SYSTEMTIME from year 0 and month 1: March
    // 2024 arrives as 124 and 2 and leaves as 2024 and 3.
    at.wYear = static_cast<WORD>(local.tm_year + 1900);
    at.wMonth = static_cast<WORD>(local.tm_mon + 1);
    at.wDay = static_cast<WORD>(local.tm_mday);
    at.wHour = static_cast<WORD>(local.tm_hour);
    at.wMinute = static_cast<WORD>(local.tm_min);
    at.wSecond = static_cast<WORD>(local.tm_sec);
    wchar_t date[128] = {}, clock[128] = {};
    if (!::GetDateFormatEx(locale, DATE_SHORTDATE, &at, nullptr, date, 128, nullptr) ||
        !::GetTimeFormatEx(locale, 0, &at, nullptr, clock, 128))
        throw std::runtime_error("no date and time formats for the locale");
    std::wstring text = date;
    if (!atMidnight(local))
        text += L" " + std::wstring(clock);
    return utf8Of(std::filesystem::path(text));
}

MonthNames monthNames(LPCWSTR locale)
{
    MonthNames names;
    for (int month = 0; month < 12; ++month) {
        wchar_t name[64] = {};
        // The twelve month constants are consecutive, so January's plus 0 to 11 reaches each in
        // turn.
        if (!::GetLocaleInfoEx(locale, LOCALE_SABBREVMONTHNAME1 + static_cast<LCTYPE>(month), name, 64))
            throw std::runtime_error("no month names for the locale");
        names[static_cast<std::size_t>(month)] = utf8Of(std::filesystem::path(std::wstring(name)));
    }
    return names;
}

}  // namespace

std::string userDateAndTime(std::chrono::system_clock::time_point time)
{
    return formatted(LOCALE_NAME_USER_DEFAULT, time);
}

std::string dateAndTimeIn(const std::string& locale, std::chrono::system_clock::time_point time)
{
    // The temporary wide string lives until the whole call has ended, so the pointer stays valid
    // throughout.
    return formatted(wideName(locale).c_str(), time);
}

MonthNames userMonthNames()
{
    return monthNames(LOCALE_NAME_USER_DEFAULT);
}

MonthNames monthNamesIn(const std::string& locale)
{
    return monthNames(wideName(locale).c_str());
}

#else

namespace {

// A locale of its own, so that the process's is never changed.
class TimeLocale {
public:
    // The user's (as LC_ALL, LC_TIME and LANG say), or one by name.
    explicit TimeLocale(const std::string& name)
        : locale_(::newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(nullptr)))
    {
        // Throwing here means the destructor never runs, so freelocale is never given a null
        // handle.
        if (!locale_)
            throw std::runtime_error("no locale " + name);
    }
    ~TimeLocale() { ::freelocale(locale_); }
    // A copy would free the same handle twice. userLocale can still return one by value, because
    // the object is built directly in the caller's place.
    TimeLocale(const TimeLocale&) = delete;
    TimeLocale& operator=(const TimeLocale&) = delete;

    [[nodiscard]] std::string format(const char* pattern, const std::tm& local) const
    {
        char text[128] = {};
        // The length leaves out the closing zero; it is 0 when the text does not fit, which gives
        // an empty string.
        const std::size_t length = ::strftime_l(text, sizeof text, pattern, &local, locale_);
        return std::string(text, length);
    }

private:
    locale_t locale_;
};

std::string formatted(const TimeLocale& locale, std::chrono::system_clock::time_point time)
{
    const std::tm local = localTime(time);
    std::string text = locale.format("%x", local);
    if (!atMidnight(local))
        text += " " + locale.format("%X", local);
    return text;
}

MonthNames monthNames(const TimeLocale& locale)
{
    MonthNames names;
    for (int month = 0; month < 12; ++month) {
        std::tm day{};
        day.tm_mon = month;
        day.tm_mday = 1;
        names[static_cast<std::size_t>(month)] = locale.format("%b", day);
    }
    return names;
}

// The user's locale, or the plain one where the user's is not there.
TimeLocale userLocale()
{
    // An empty name makes newlocale read the environment, which may name a locale that is not
    // installed; "C" always exists.
    try {
        return TimeLocale("");
    } catch (const std::runtime_error&) {
        return TimeLocale("C");
    }
}

}  // namespace

std::string userDateAndTime(std::chrono::system_clock::time_point time)
{
    return formatted(userLocale(), time);
}

std::string dateAndTimeIn(const std::string& locale, std::chrono::system_clock::time_point time)
{
    // Unlike the user's locale, a named one has no fallback: an unknown name throws.
    return formatted(TimeLocale(locale), time);
}

MonthNames userMonthNames()
{
    return monthNames(userLocale());
}

MonthNames monthNamesIn(const std::string& locale)
{
    return monthNames(TimeLocale(locale));
}

#endif

}  // namespace vaultix
