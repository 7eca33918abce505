#pragma once

#include "platform/file_system.h"
#include "platform/io_error.h"

namespace vaultix::testing {

// The real file system, but the n-th operation that can fail (read, create,
// write, fsync, rename, delete, create or remove a folder) fails; with
// `persistent`, so does every one after it. A write that fails leaves half
// of its bytes behind, as a full disk would.
class FaultyFileSystem : public RealFileSystem {
public:
    FaultyFileSystem(int failAt, bool persistent) : failAt_(failAt), persistent_(persistent) {}

    [[nodiscard]] int operations() const { return count_; }
    [[nodiscard]] bool failed() const { return failed_; }

    Bytes readFile(const std::filesystem::path& path) override
    {
        step("read", path);
        return RealFileSystem::readFile(path);
    }
    void writeFile(const std::filesystem::path& path, const Bytes& bytes) override
    {
        step("create", path);
        if (fails()) {
            RealFileSystem::writeFile(path, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)));
            throw IoError("injected write failure " + path.string());
        }
        RealFileSystem::writeFile(path, bytes);
        step("fsync", path);
    }
    void rename(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        step("rename", from);
        RealFileSystem::rename(from, to);
    }
    void remove(const std::filesystem::path& path) override
    {
        step("delete", path);
        RealFileSystem::remove(path);
    }
    void createFolder(const std::filesystem::path& path) override
    {
        step("create folder", path);
        RealFileSystem::createFolder(path);
    }
    bool removeEmptyFolder(const std::filesystem::path& path) override
    {
        step("remove folder", path);
        return RealFileSystem::removeEmptyFolder(path);
    }
    void syncFolder(const std::filesystem::path& path) override
    {
        step("fsync folder", path);
        RealFileSystem::syncFolder(path);
    }

private:
    // Counts one operation; true when it is to fail (the caller throws).
    bool fails()
    {
        ++count_;
        const bool fail = count_ == failAt_ || (persistent_ && count_ > failAt_);
        failed_ = failed_ || fail;
        return fail;
    }
    void step(const char* what, const std::filesystem::path& path)
    {
        if (fails())
            throw IoError(std::string("injected failure: ") + what + " " + path.string());
    }

    int failAt_;
    bool persistent_;
    int count_ = 0;
    bool failed_ = false;
};

}  // namespace vaultix::testing
