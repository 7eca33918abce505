#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace vaultix {

class FileSystem;

// Where the settings file lives, from the environment as the program sees it.
struct SettingsLocation {
    std::string appdata;        // the "appdata" variable; empty when not set
    std::string xdgConfigHome;  // used in its place where "appdata" is not set
    std::string home;
};

// The program's INI file. Values are kept exactly as written (a path such as
// C:\Stirpex\ is not escaped), a missing file reads as empty and every write
// reaches the disk at once. Saving can fail (a read-only or missing folder);
// the program goes on without its settings and says so once on the error
// stream. The file is read and written through `fs`, which outlives it.
class Settings {
public:
    Settings(FileSystem& fs, std::filesystem::path file, std::ostream& errors);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The folder "Stirpex Software" in the user's application-data folder,
    // holding the program file's name with ".INI" for its extension.
    [[nodiscard]] static std::filesystem::path pathFor(const SettingsLocation& where,
                                                       const std::string& programFile);
    [[nodiscard]] static SettingsLocation locationFromEnvironment();

    // The start folder when the settings name none: C:\Stirpex on Windows,
    // the folder Stirpex in the home folder elsewhere.
    [[nodiscard]] static std::string defaultStartFolder();
    // Where the program starts when the start folder does not exist: the
    // root of the system drive on Windows, the home folder elsewhere.
    [[nodiscard]] static std::string fallbackStartFolder();

    // The program's own settings. Where "appdata" is not set, the user's
    // configuration folder is created first when missing, as that folder's
    // convention asks of every program that writes to it.
    [[nodiscard]] static std::unique_ptr<Settings> openForProgram(FileSystem& fs, const SettingsLocation& where,
                                                                  const std::string& programFile,
                                                                  std::ostream& errors);

    // Creates the file's folder (one level) when missing and reads the file.
    [[nodiscard]] static std::unique_ptr<Settings> open(FileSystem& fs, const std::filesystem::path& file,
                                                        std::ostream& errors);

    [[nodiscard]] std::string readString(const std::string& section, const std::string& key,
                                         const std::string& fallback) const;
    // A missing key, and a value that is not a whole number, give the fallback.
    [[nodiscard]] long readInteger(const std::string& section, const std::string& key,
                                   long fallback) const;
    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, long value);

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

private:
    void save();
    void reportOnce(const std::string& what);

    struct Ini;
    FileSystem& fs_;
    std::unique_ptr<Ini> ini_;
    std::filesystem::path file_;
    std::ostream& errors_;
    std::string folderFailure_;
    bool reported_ = false;
};

}  // namespace vaultix
