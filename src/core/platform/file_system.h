#pragma once

#include "core/platform/file_facts.h"
#include "core/platform/file_reading.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace vaultix {

// One name in a folder's listing.
struct FolderEntry {
    std::filesystem::path name;  // the name alone, without the folder
    EntryKind kind = EntryKind::Other;
    // Hidden or a system file: Windows' attributes say so; elsewhere a name
    // that begins with a dot.
    bool hidden = false;
};

// Every operation of the program that creates, changes, renames or deletes
// a file, in one place, so that a test can make any one of them fail or
// stop the program there. Every failing operation throws IoError with the
// platform's words. The queries at the end change nothing and never fail;
// a folder's listing changes nothing but can fail.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // A whole regular file, refused when longer than `limit` bytes.
    virtual Bytes readFile(const std::filesystem::path& path, std::uint64_t limit = NoSizeLimit) = 0;
    // The same into `bytes`, whose memory is used again.
    virtual void readFileInto(const std::filesystem::path& path, Bytes& bytes, std::uint64_t limit = NoSizeLimit)
    {
        bytes = readFile(path, limit);
    }
    // `size` bytes at `offset`; fails when the file is shorter.
    virtual Bytes readAt(const std::filesystem::path& path, std::int64_t offset, std::size_t size) = 0;

    // Makes a new file of these bytes, on the disk when it returns. Fails
    // when anything of that name exists: a file is never truncated, a link
    // never followed.
    virtual void createFile(const std::filesystem::path& path, const Bytes& bytes) = 0;
    // Makes a new file as createFile does, but only sets its bytes on their
    // way to the disk: they are there once syncFiles has returned for it.
    // Many files written so and synced together wait for the disk about
    // once, where createFile waits once for each.
    virtual void createFileUnsynced(const std::filesystem::path& path, const Bytes& bytes) = 0;
    // Makes the bytes of these files reach the disk.
    virtual void syncFiles(const std::vector<std::filesystem::path>& paths) = 0;
    // Overwrites bytes inside an existing regular file (never through a
    // link), on the disk when it returns.
    virtual void writeAt(const std::filesystem::path& path, std::int64_t offset, const Bytes& bytes) = 0;
    // Never replaces an existing target.
    virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Puts `from` in the place of `to` in one step: whoever looks sees the
    // old file or the new one, never none.
    virtual void replace(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Deletes a file, or a link itself. A missing file is no error.
    virtual void remove(const std::filesystem::path& path) = 0;
    // Fails when anything of that name exists already.
    virtual void createFolder(const std::filesystem::path& path) = 0;
    // Removes the folder only when it is empty; gives whether it went.
    virtual bool removeEmptyFolder(const std::filesystem::path& path) = 0;
    // Makes the folder's renames and new entries reach the disk.
    virtual void syncFolder(const std::filesystem::path& path) = 0;
    // Gives a file or folder this modification time (what a link leads
    // to, as modificationTime reads it); the time it was last read stays.
    virtual void setModificationTime(const std::filesystem::path& path,
                                     std::chrono::system_clock::time_point time) = 0;
    // Lets only the user who owns a file or folder (what a link leads to)
    // at it: read and write, and for a folder enter. Windows has no such
    // bits to narrow: nothing happens there.
    virtual void limitToOwner(const std::filesystem::path& path) = 0;

    // Every entry of a folder, "." and ".." aside, in the order the system
    // gives them. Throws IoError when the folder cannot be listed: a listing
    // that fails is never taken for an empty one.
    [[nodiscard]] virtual std::vector<FolderEntry> listFolder(const std::filesystem::path& folder);

    [[nodiscard]] virtual EntryKind kind(const std::filesystem::path& path) const;
    [[nodiscard]] bool exists(const std::filesystem::path& path) const { return kind(path) != EntryKind::Missing; }
    // What a name leads to, a link followed: a folder, a regular file.
    [[nodiscard]] virtual bool isFolder(const std::filesystem::path& path) const;
    [[nodiscard]] virtual bool isRegularFile(const std::filesystem::path& path) const;
    [[nodiscard]] virtual std::optional<std::chrono::system_clock::time_point> modificationTime(
        const std::filesystem::path& path) const;
    // The identity of what has the name now, a link itself taken as it is.
    [[nodiscard]] virtual std::optional<FileIdentity> identity(const std::filesystem::path& path) const;
    // Lets go of the copy of a regular file's bytes the system keeps in
    // memory; the file itself stays as it is. For a file about to be
    // replaced: the memory goes to the new file's bytes, and the replacing
    // has none to free. Only a hint: anything but a regular file, or a
    // system without such a hint, is left alone.
    virtual void releaseCachedBytes(const std::filesystem::path& path) const;
};

// The machine's own file system.
class RealFileSystem : public FileSystem {
public:
    // Without `syncs` nothing waits for the disk: only for tests, whose
    // stops end the process but never the machine.
    explicit RealFileSystem(bool syncs = true) : syncs_(syncs) {}

    Bytes readFile(const std::filesystem::path& path, std::uint64_t limit = NoSizeLimit) override;
    void readFileInto(const std::filesystem::path& path, Bytes& bytes, std::uint64_t limit = NoSizeLimit) override;
    Bytes readAt(const std::filesystem::path& path, std::int64_t offset, std::size_t size) override;
    void createFile(const std::filesystem::path& path, const Bytes& bytes) override;
    void createFileUnsynced(const std::filesystem::path& path, const Bytes& bytes) override;
    void syncFiles(const std::vector<std::filesystem::path>& paths) override;
    void writeAt(const std::filesystem::path& path, std::int64_t offset, const Bytes& bytes) override;
    void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void replace(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void remove(const std::filesystem::path& path) override;
    void createFolder(const std::filesystem::path& path) override;
    bool removeEmptyFolder(const std::filesystem::path& path) override;
    void syncFolder(const std::filesystem::path& path) override;
    void setModificationTime(const std::filesystem::path& path, std::chrono::system_clock::time_point time) override;
    void limitToOwner(const std::filesystem::path& path) override;

private:
    bool syncs_;
};

// Replaces (or makes) `target` with these bytes in one step: written whole
// under `temporary` first (a leftover of that name is the program's own and
// goes), then renamed over the target, and the folder synced.
void replaceFile(FileSystem& fs, const std::filesystem::path& target, const Bytes& bytes,
                 const std::filesystem::path& temporary);

// Makes sure `path` is a real folder: made when missing, refused when it is
// a file or a link.
void ensureFolder(FileSystem& fs, const std::filesystem::path& path);

}  // namespace vaultix
