#include "settings/settings.h"

// The header holds its implementation behind this switch; this is the one
// translation unit that compiles it.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <system_error>

namespace vaultix {

struct Settings::Ini {
    // Keys and sections ignore case, as the INI files of the program's
    // home platform always have.
    CSimpleIniA data{false, false, false};
};

Settings::Settings(std::filesystem::path file, std::ostream& errors)
    : ini_(std::make_unique<Ini>()), file_(std::move(file)), errors_(errors)
{
    ini_->data.SetSpaces(false);
    // A file that is missing or unreadable simply reads as empty.
    (void)ini_->data.LoadFile(file_.string().c_str());
}

Settings::~Settings() = default;

SettingsLocation Settings::locationFromEnvironment()
{
    auto env = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    return {env("appdata"), env("XDG_CONFIG_HOME"), env("HOME")};
}

std::filesystem::path Settings::pathFor(const SettingsLocation& where, const std::string& programFile)
{
    std::string base = where.appdata;
    if (base.empty())
        base = !where.xdgConfigHome.empty() ? where.xdgConfigHome : where.home + "/.config";
    const std::string name = std::filesystem::path(programFile).filename().replace_extension(".INI").string();
    return base + "/Stirpex Software" + "/" + name;
}

std::unique_ptr<Settings> Settings::openForProgram(const SettingsLocation& where, const std::string& programFile,
                                                   std::ostream& errors)
{
    const auto file = pathFor(where, programFile);
    if (where.appdata.empty()) {
        std::error_code ignored;  // a failure shows when the folder below it cannot be made
        const auto base = file.parent_path().parent_path();
        if (std::filesystem::create_directory(base, ignored))
            std::filesystem::permissions(base, std::filesystem::perms::owner_all, ignored);
    }
    return open(file, errors);
}

std::unique_ptr<Settings> Settings::open(const std::filesystem::path& file, std::ostream& errors)
{
    std::string failure;
    const auto folder = file.parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directory(folder, ec);
        if (ec)
            failure = "cannot create the folder " + folder.string() + ": " + ec.message();
    }
    auto settings = std::make_unique<Settings>(file, errors);
    settings->folderFailure_ = std::move(failure);
    return settings;
}

std::string Settings::readString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const
{
    const char* value = ini_->data.GetValue(section.c_str(), key.c_str(), nullptr);
    return value ? std::string(value) : fallback;
}

long Settings::readInteger(const std::string& section, const std::string& key, long fallback) const
{
    const char* value = ini_->data.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!value)
        return fallback;
    const char* end = value + std::strlen(value);
    if (*value == '+')
        ++value;
    long result = 0;
    const auto [stop, ec] = std::from_chars(value, end, result);
    if (ec != std::errc() || stop != end || value == end)
        return fallback;
    return result;
}

void Settings::writeString(const std::string& section, const std::string& key, const std::string& value)
{
    ini_->data.SetValue(section.c_str(), key.c_str(), value.c_str());
    save();
}

void Settings::writeInteger(const std::string& section, const std::string& key, long value)
{
    writeString(section, key, std::to_string(value));
}

void Settings::save()
{
    std::string text;
    if (ini_->data.Save(text) < 0) {
        reportOnce("cannot format the settings");
        return;
    }
    std::FILE* out = std::fopen(file_.string().c_str(), "wb");
    if (!out) {
        const std::string reason = std::strerror(errno);
        reportOnce(!folderFailure_.empty() ? folderFailure_
                                           : "cannot write " + file_.string() + ": " + reason);
        return;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    const int savedErrno = errno;
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed)
        reportOnce("cannot write " + file_.string() + ": " + std::strerror(written ? errno : savedErrno));
}

void Settings::reportOnce(const std::string& what)
{
    if (reported_)
        return;
    reported_ = true;
    errors_ << "Settings are not saved: " << what << '\n';
}

}  // namespace vaultix
