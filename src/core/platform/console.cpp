/*
 * Gets the program's arguments, sets up its output streams and tests its input for a terminal,
 * with separate Windows and POSIX versions. On Windows, text sent to a console stream gathers as
 * UTF-8 in a ConsoleBuffer, which converts it to UTF-16 for WriteConsoleW when it fills or is
 * flushed. A stream whose handle is no console keeps its own buffer, over a C stream switched to
 * binary mode. On POSIX the arguments pass through unchanged and output is left alone.
 */
#include "core/platform/console.h"

#include <cstdio>
#include <iostream>
#include <streambuf>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vaultix {

#ifdef _WIN32

namespace {

std::string utf8FromWide(const wchar_t* text)
{
    // Length -1 makes the size count the terminating zero: "ab" gives 3, an empty text 1 and a
    // failure 0, so the last two both return an empty string.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string result(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back();  // the terminating zero
    return result;
}

// UTF-8 text written to a console as UTF-16. A character split between two
// writes waits for its other bytes.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) { setp(buffer_, buffer_ + sizeof buffer_); }

protected:
    int_type overflow(int_type c) override
    {
        // A successful flush leaves at most three bytes behind, so there is room to store `c`
        // below.
        if (!flushWhole())
            return traits_type::eof();
        if (c != traits_type::eof()) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return flushWhole() ? 0 : -1; }

private:
    // Writes every whole character in the buffer and keeps the start of an
    // unfinished one.
    bool flushWhole()
    {
        const std::size_t length = static_cast<std::size_t>(pptr() - pbase());
        std::size_t whole = length;
        std::size_t start = length;
        int continuation = 0;
        // Steps back over at most three continuation bytes to the lead byte. If the buffer holds
        // just E2 82, `start` stops at 1; E2 needs 3 bytes but 2 are there, so `whole` becomes 0
        // and both wait.
        while (start > 0 && continuation < 3 && (static_cast<unsigned char>(buffer_[start - 1]) & 0xC0) == 0x80) {
            --start;
            ++continuation;
        }
        if (start > 0) {
            const auto lead = static_cast<unsigned char>(buffer_[start - 1]);
            const std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (length - (start - 1) < needed)
                whole = start - 1;
        }
        bool ok = true;
        if (whole > 0) {
            const int wide = ::MultiByteToWideChar(CP_UTF8, 0, buffer_, static_cast<int>(whole), nullptr, 0);
            std::wstring text(static_cast<std::size_t>(wide), L'\0');
            ::MultiByteToWideChar(CP_UTF8, 0, buffer_, static_cast<int>(whole), text.data(), wide);
            DWORD written = 0;
            ok = ::WriteConsoleW(console_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
        }
        const std::size_t rest = length - whole;
        // The ranges may overlap, hence move and not copy. setp puts the write position back at
        // the start, so pbump must step past the kept bytes or the next write would overwrite
        // them.
        std::char_traits<char>::move(buffer_, buffer_ + whole, rest);
        setp(buffer_, buffer_ + sizeof buffer_);
        pbump(static_cast<int>(rest));
        return ok;
    }

    HANDLE console_;
    char buffer_[4096];
};

bool isConsole(HANDLE handle)
{
    // GetConsoleMode fails for a file or a pipe, which tells a redirected stream from a console.
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!words)
        return {argv + (argc > 0 ? 1 : 0), argv + argc};
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i)
        result.push_back(utf8FromWide(words[i]));
    ::LocalFree(words);
    return result;
}

void prepareConsoleOutput()
{
    // Bytes as written: no "\r" put before each line end.
    std::fflush(stdout);
    // Text already buffered must go out before the mode changes under it.
    std::fflush(stderr);
    ::_setmode(_fileno(stdout), _O_BINARY);
    ::_setmode(_fileno(stderr), _O_BINARY);
    if (const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE); isConsole(out)) {
        // Never destroyed: the streams are flushed once more at exit.
        std::cout.rdbuf(new ConsoleBuffer(out));
    }
    if (const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE); isConsole(err)) {
        std::cerr.rdbuf(new ConsoleBuffer(err));
        // Flushes after each output, so that error text does not wait in the buffer.
        std::cerr.setf(std::ios::unitbuf);
    }
}

bool standardInputIsTerminal()
{
    return isConsole(::GetStdHandle(STD_INPUT_HANDLE));
}

#else

std::vector<std::string> commandLineArguments(int argc, char** argv)
{
    // With argc 0 both ends are argv, giving an empty list; skipping a name then would start past
    // the end.
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

void prepareConsoleOutput() {}

bool standardInputIsTerminal()
{
    return ::isatty(STDIN_FILENO) != 0;
}

#endif

}  // namespace vaultix
