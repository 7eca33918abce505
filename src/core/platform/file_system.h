#pragma once

#include "platform/file_reading.h"

#include <chrono>
#include <filesystem>
#include <optional>

namespace vaultix {

// The file operations of the jobs that change a database, in one place, so
// that a test can make any one of them fail. Every failing operation throws
// IoError with the platform's words.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual Bytes readFile(const std::filesystem::path& path) = 0;
    // Creates or replaces the file; its bytes are on the disk when it returns.
    virtual void writeFile(const std::filesystem::path& path, const Bytes& bytes) = 0;
    // Never replaces an existing target.
    virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // A missing file is no error.
    virtual void remove(const std::filesystem::path& path) = 0;
    // Fails when the folder exists already.
    virtual void createFolder(const std::filesystem::path& path) = 0;
    // Removes the folder only when it is empty; gives whether it went.
    virtual bool removeEmptyFolder(const std::filesystem::path& path) = 0;
    // Makes the folder's renames and new entries reach the disk.
    virtual void syncFolder(const std::filesystem::path& path) = 0;

    [[nodiscard]] virtual bool exists(const std::filesystem::path& path) const;
    [[nodiscard]] virtual std::optional<std::chrono::system_clock::time_point> modificationTime(
        const std::filesystem::path& path) const;
};

// The machine's own file system.
class RealFileSystem : public FileSystem {
public:
    Bytes readFile(const std::filesystem::path& path) override;
    void writeFile(const std::filesystem::path& path, const Bytes& bytes) override;
    void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void remove(const std::filesystem::path& path) override;
    void createFolder(const std::filesystem::path& path) override;
    bool removeEmptyFolder(const std::filesystem::path& path) override;
    void syncFolder(const std::filesystem::path& path) override;
};

}  // namespace vaultix
