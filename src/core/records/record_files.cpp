#include "core/records/record_files.h"

#include "core/records/database_files.h"
#include "core/platform/io_error.h"
#include "core/text/display_text.h"
#include "core/platform/path_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vaultix {

namespace {

// A window is read from a page boundary at or before where it is needed.
constexpr std::int64_t kWindowAlignment = 4096;
// Jumps back, or far ahead, that a file read through a window may take
// before it is read whole: a file laid out in the order it is read takes
// none.
constexpr int kJumpsBeforeWhole = 16;

}  // namespace

DataFile::DataFile(Bytes bytes) : size_(static_cast<std::int64_t>(bytes.size())), window_(std::move(bytes)) {}

DataFile DataFile::open(const std::filesystem::path& path)
{
    DataFile data;
    data.file_ = std::make_shared<const ReadOnlyFile>(path, MaxDataFileBytes);
    data.size_ = static_cast<std::int64_t>(data.file_->size());
    data.window_.reserve(WindowBytes);
    return data;
}

DataFile DataFile::open(std::shared_ptr<const Bytes> bytes)
{
    DataFile data;
    data.size_ = bytes ? static_cast<std::int64_t>(bytes->size()) : 0;
    data.held_ = std::move(bytes);
    data.window_.reserve(WindowBytes);
    return data;
}

const std::uint8_t* DataFile::moveWindow(std::int64_t position, std::int64_t width) const
{
    // A file held whole has no bytes outside its window.
    if (!contains(position, width) || (!file_ && !held_))
        return nullptr;
    const auto capacity = static_cast<std::int64_t>(window_.capacity());
    const bool onwards =
        position >= windowStart_ && position < windowStart_ + static_cast<std::int64_t>(window_.size()) + capacity;
    if ((!onwards && ++jumps_ > kJumpsBeforeWhole) || width > capacity / 2) {
        readWhole();
        return window_.data() + position;
    }
    const std::int64_t start = position / kWindowAlignment * kWindowAlignment;
    fill(start, std::min(capacity, size_ - start));  // within its capacity
    return window_.data() + (position - start);
}

void DataFile::readWhole() const
{
    window_.clear();  // nothing to copy when it grows
    fill(0, size_);
}

void DataFile::fill(std::int64_t start, std::int64_t length) const
{
    window_.resize(static_cast<std::size_t>(length));
    if (held_) {
        // The bytes held in memory do not change while they are read.
        if (!window_.empty())
            std::memcpy(window_.data(), held_->data() + start, window_.size());
        windowStart_ = start;
        return;
    }
    if (file_->readAt(static_cast<std::uint64_t>(start), window_.data(), window_.size()) < window_.size()) {
        window_.clear();
        throw IoError("Cannot read " + utf8Of(file_->path()) + ": it became shorter while it was read");
    }
    windowStart_ = start;
}

bool isPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

std::filesystem::path recordFileStem(const std::string& recordTypeName)
{
    // The name comes from control.ged: it may name files in the database
    // folder, nowhere else. Its bytes are the genealogy program's code
    // page, whose letters the file system's names hold as text.
    if (!isPlainFileName(recordTypeName))
        throw IoError("\"" + displayText(recordTypeName) + "\" is not a file name");
    return pathFromUtf8(displayText(recordTypeName));
}

RecordFilePaths recordFilePaths(const std::filesystem::path& folder, const std::string& recordTypeName)
{
    return recordFilePathsOf(folder, recordFileStem(recordTypeName));
}

RecordFilePaths recordFilePathsOf(const std::filesystem::path& folder, const std::filesystem::path& stem)
{
    const auto base = folder / stem;
    return {withExtension(base, IndexFileKind.extension), withExtension(base, DataFileKind.extension),
            withExtension(base, SpaceFileKind.extension)};
}

IndexFile::IndexFile(Bytes bytes) : bytes_(std::move(bytes)) {}

SpaceFile::SpaceFile(const Bytes& bytes)
{
    entries_.resize(bytes.size() / SpaceEntrySize);
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        const std::uint8_t* p = bytes.data() + SpaceEntrySize * k;
        entries_[k] = {static_cast<std::uint16_t>(readLittleEndian(p, 2)),
                       static_cast<std::uint16_t>(readLittleEndian(p + 2, 2))};
    }
}

std::optional<RecordHeader> RecordHeader::decode(const DataFile& data, std::int64_t position)
{
    const std::uint8_t* bytes = data.at(position, RecordHeaderSize);
    if (!bytes)
        return std::nullopt;
    return decode(bytes);
}

void RecordHeader::appendTo(Bytes& out) const
{
    const std::size_t at = out.size();
    out.resize(at + RecordHeaderSize);
    encodeTo(out.data() + at);
}

void RecordHeader::encodeTo(std::uint8_t* bytes) const
{
    storeLittleEndian16(bytes + OwnRinOffset, ownRin);
    storeLittleEndian16(bytes + BlocksOffset, deleted ? blocks | DeletedMark : blocks);
    storeLittleEndian16(bytes + DataLengthOffset, dataLength);
}

}  // namespace vaultix
