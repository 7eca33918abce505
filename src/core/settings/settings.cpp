#include "core/settings/settings.h"

#include "core/platform/file_system.h"

// The header holds its implementation behind this switch; this is the one
// translation unit that compiles it.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include "core/platform/environment.h"
#include "core/platform/file_reading.h"
#include "core/platform/io_error.h"
#include "core/platform/path_text.h"

#include <charconv>
#include <cstring>
#include <ostream>
#include <system_error>

namespace vaultix {

namespace {

// Far more than the program's few keys ever take.
constexpr std::uint64_t kLargestSettingsFile = 1u << 20;

}  // namespace

struct Settings::Ini {
    // Keys and sections ignore case, as the INI files of the program's
    // home platform always have.
    CSimpleIniA data{false, false, false};
};

Settings::Settings(FileSystem& fs, std::filesystem::path file, std::ostream& errors)
    : fs_(fs), ini_(std::make_unique<Ini>()), file_(std::move(file)), errors_(errors)
{
    ini_->data.SetSpaces(false);
    // A file that is missing or unreadable simply reads as empty.
    try {
        const Bytes bytes = fs_.readFile(file_, kLargestSettingsFile);
        (void)ini_->data.LoadData(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    } catch (const IoError&) {
    }
}

Settings::~Settings() = default;

SettingsLocation Settings::locationFromEnvironment()
{
#ifdef _WIN32
    return {environmentText("APPDATA"), "", ""};
#else
    return {environmentText("appdata"), environmentText("XDG_CONFIG_HOME"), environmentText("HOME")};
#endif
}

#ifdef _WIN32

std::string Settings::defaultStartFolder()
{
    return "C:\\Stirpex";
}

std::string Settings::fallbackStartFolder()
{
    const std::string drive = environmentText("SystemDrive");
    return (drive.empty() ? "C:" : drive) + "\\";
}

#else

std::string Settings::defaultStartFolder()
{
    const std::string home = fallbackStartFolder();
    return home + (home.ends_with('/') ? "" : "/") + "Stirpex";
}

std::string Settings::fallbackStartFolder()
{
    const std::string home = environmentText("HOME");
    return home.empty() ? "/" : home;
}

#endif

std::filesystem::path Settings::pathFor(const SettingsLocation& where, const std::string& programFile)
{
    std::string base = where.appdata;
#ifndef _WIN32
    if (base.empty())
        base = !where.xdgConfigHome.empty() ? where.xdgConfigHome : where.home + "/.config";
#endif
    // Without "appdata" Windows has no other place: the root of the current
    // drive.
    const std::string name = utf8Of(pathFromUtf8(programFile).filename().replace_extension(".INI"));
    return pathFromUtf8(base + "/Stirpex Software" + "/" + name);
}

std::unique_ptr<Settings> Settings::openForProgram(FileSystem& fs, const SettingsLocation& where,
                                                   const std::string& programFile, std::ostream& errors)
{
    const auto file = pathFor(where, programFile);
    if (where.appdata.empty()) {
        const auto base = file.parent_path().parent_path();
        if (fs.kind(base) == EntryKind::Missing) {
            try {
                fs.createFolder(base);
                fs.limitToOwner(base);
            } catch (const IoError&) {
                // Said when the folder below it cannot be made; a folder
                // that others may read keeps the settings all the same.
            }
        }
    }
    return open(fs, file, errors);
}

std::unique_ptr<Settings> Settings::open(FileSystem& fs, const std::filesystem::path& file, std::ostream& errors)
{
    std::string failure;
    const auto folder = file.parent_path();
    if (!folder.empty() && !fs.isFolder(folder)) {
        try {
            fs.createFolder(folder);
        } catch (const IoError& error) {
            failure = "cannot create the folder " + utf8Of(folder) + " (" + error.what() + ")";
        }
    }
    auto settings = std::make_unique<Settings>(fs, file, errors);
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
    // A value the file holds already is not written again: opening one
    // database after another from the same folder leaves the file alone.
    const char* current = ini_->data.GetValue(section.c_str(), key.c_str(), nullptr);
    if (current && value == current)
        return;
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
    // Written whole beside the file and renamed over it: a failure midway
    // never leaves half a settings file.
    try {
        auto temporary = file_;
        temporary += "$";
        replaceFile(fs_, file_, Bytes(text.begin(), text.end()), temporary);
    } catch (const IoError& error) {
        reportOnce(!folderFailure_.empty() ? folderFailure_ : error.what());
    }
}

void Settings::reportOnce(const std::string& what)
{
    if (reported_)
        return;
    reported_ = true;
    errors_ << "Settings are not saved: " << what << '\n';
}

}  // namespace vaultix
