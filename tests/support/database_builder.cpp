/*
 * Builds a database folder from a plan, with chosen irregularities if asked. record(), group() and
 * choice() declare types; add(), gap() and the other setters then note what the files of a record
 * type shall hold, and throw if that type is not declared yet. write() puts it all on disk:
 * control.ged and, for a record type, its .ind, .dat and .spc files. Types named by fields are
 * looked up while encoding, so they may be declared after the record that uses them.
 */
#include "database_builder.h"

#include "core/records/field_items.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace vaultix::support {

namespace {

// The lowest byte goes first and bytes beyond width are dropped: 0x1234 at width 2 gives 34 12.
void putLittleEndian(Bytes& out, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

// Day starts at bit 0, month at 8, year at 16; the quarter flag is bit 29 and the qualifier starts
// at 30. 25 December 1900 with neither is 0x076C0C19. Nothing is masked, so a year must stay below
// 8192 to keep clear of the quarter flag.
std::uint32_t dateValue(int day, int month, int year, int qualifier, bool quarter)
{
    return static_cast<std::uint32_t>(day) | static_cast<std::uint32_t>(month) << 8 |
           static_cast<std::uint32_t>(year) << 16 | (quarter ? 1u << 29 : 0u) |
           static_cast<std::uint32_t>(qualifier) << 30;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    writeFile(path, Bytes(text.begin(), text.end()));
}

void DatabaseBuilder::record(const std::string& name, std::vector<Field> fields)
{
    types_.push_back({Category::Record, name, next_[0]++, std::move(fields), {}});
    // Makes the empty entry that write() fetches with at(), so a type without records gets its
    // files too.
    files_[name];
}

void DatabaseBuilder::group(const std::string& name, std::vector<Field> fields)
{
    types_.push_back({Category::Group, name, next_[1]++, std::move(fields), {}});
}

void DatabaseBuilder::choice(const std::string& name, std::vector<std::string> words)
{
    types_.push_back({Category::Choice, name, next_[2]++, {}, std::move(words)});
}

// Records and gaps share one order list, and are laid out in the sequence they were asked for. The
// reference returned is to the stored record, so the caller can still set overrides such as
// atBlock or deleted before write().
PlannedRecord& DatabaseBuilder::add(const std::string& type, int rin, Items items)
{
    auto& f = files(type);
    f.records.push_back(PlannedRecord{});
    f.records.back().rin = rin;
    f.records.back().items = std::move(items);
    f.order.push_back({false, f.records.size() - 1, {}});
    return f.records.back();
}

void DatabaseBuilder::gap(const std::string& type, int blocks, bool freeChunk)
{
    files(type).order.push_back({true, 0, PlannedGap{blocks, freeChunk}});
}

void DatabaseBuilder::freeChunk(const std::string& type, int start, int length)
{
    files(type).extraChunks.emplace_back(start, length);
}

void DatabaseBuilder::spaceEnd(const std::string& type, int endBlock) { files(type).spaceEnd = endBlock; }
void DatabaseBuilder::withoutSpaceFile(const std::string& type) { files(type).spaceFile = false; }
void DatabaseBuilder::indexEntry(const std::string& type, int rin, std::uint16_t entry)
{
    files(type).indexEntries[rin] = entry;
}
void DatabaseBuilder::indexLength(const std::string& type, int entries) { files(type).indexLength = entries; }
void DatabaseBuilder::padDataTo(const std::string& type, int blocks) { files(type).padBlocks = blocks; }

const DatabaseBuilder::TypeDecl& DatabaseBuilder::decl(const std::string& name) const
{
    for (const auto& t : types_)
        if (t.name == name)
            return t;
    throw std::invalid_argument("no type " + name);
}

int DatabaseBuilder::typeCode(const std::string& typeName) const
{
    if (typeName == "date")
        return 25;
    if (typeName == "text")
        return 26;
    if (typeName == "longtext")
        return 27;
    return decl(typeName).code;
}

DatabaseBuilder::RecordTypeFiles& DatabaseBuilder::files(const std::string& recordType)
{
    if (decl(recordType).category != Category::Record)
        throw std::invalid_argument(recordType + " is not a record type");
    return files_[recordType];
}

Bytes DatabaseBuilder::encode(const std::string& type, const Items& items) const
{
    Bytes out;
    encodeItems(decl(type), items, out);
    return out;
}

void DatabaseBuilder::encodeItems(const TypeDecl& type, const Items& items, Bytes& out) const
{
    for (const Item& item : items) {
        const auto field = std::find_if(type.fields.begin(), type.fields.end(),
                                        [&](const Field& f) { return f.name == item.field; });
        if (field == type.fields.end())
            throw std::invalid_argument("no field " + item.field + " in " + type.name);
        // A field's number is its place in the declaration, from 0, so reordering the fields of a
        // type changes the bytes.
        const int number = static_cast<int>(field - type.fields.begin());
        const int code = typeCode(field->type);
        const ValueKind kind = valueKindOf(code);

        // A single value needs just the field number, unless counted is set; otherwise bit 0x80 is
        // added and a count byte follows. Field 2 with one value starts 02, with three values 82
        // 03. Field numbers must therefore stay below 128 and counts below 256.
        if (item.counted || item.values.size() != 1) {
            out.push_back(static_cast<std::uint8_t>(number | 0x80));
            out.push_back(static_cast<std::uint8_t>(item.values.size()));
        } else {
            out.push_back(static_cast<std::uint8_t>(number));
        }
        for (const Value& value : item.values) {
            switch (kind) {
            case ValueKind::Group: {
                // The length stands before the content, so the group is first encoded into a
                // buffer of its own.
                Bytes content;
                encodeItems(decl(field->type), value.items, content);
                putLittleEndian(out, static_cast<std::uint32_t>(content.size()), 2);
                out.insert(out.end(), content.begin(), content.end());
                break;
            }
            case ValueKind::Text:
            case ValueKind::LongText:
                putLittleEndian(out, static_cast<std::uint32_t>(value.text.size()), lengthPrefixSize(kind));
                out.insert(out.end(), value.text.begin(), value.text.end());
                break;
            default:
                putLittleEndian(out, value.number, fixedValueSize(kind));
                break;
            }
        }
    }
}

std::string DatabaseBuilder::controlGed() const
{
    if (controlGed_)
        return *controlGed_;
    std::string text = "0 HEAD\r\n1 SOUR STIRPEX\r\n";
    for (const auto& t : types_) {
        // Indexed by the category's number, so the order must be that of Category.
        static constexpr const char* kTags[] = {"RECORD", "GROUP", "CHOICE"};
        text += "0 @" + t.name + "@ " + kTags[static_cast<int>(t.category)] + "\r\n";
        for (const auto& f : t.fields)
            text += "1 @" + f.name + "@ FIELD " + f.type + "\r\n";
        for (const auto& w : t.words)
            text += "1 WORD " + w + "\r\n";
        if (t.category == Category::Record)
            text += "1 SIZE 0\r\n1 PICTURE 1\r\n";
    }
    return text + "0 EOF\r\n";
}

void DatabaseBuilder::write(const std::filesystem::path& folder, int sizeType) const
{
    // sizeType must be 0 to 4: 0 gives blocks of 16 bytes, 4 gives blocks of 144.
    static constexpr int kBlockSizes[] = {16, 48, 64, 96, 144};
    std::filesystem::create_directories(folder);
    writeFile(folder / "control.ged", controlGed());
    if (listsFile_)
        writeFile(folder / "lists.dat", Bytes{});
    for (const auto& t : types_)
        if (t.category == Category::Record)
            writeRecordType(folder, t, files_.at(t.name), kBlockSizes[sizeType]);
}

void DatabaseBuilder::writeRecordType(const std::filesystem::path& folder, const TypeDecl& type,
                                      const RecordTypeFiles& f, int blockSize) const
{
    Bytes data;
    std::vector<std::pair<int, int>> chunks;
    std::map<int, std::uint16_t> index;
    int cursor = 0;
    int endBlock = 0;

    const auto ensureSize = [&](std::size_t size) {
        if (data.size() < size)
            data.resize(size, 0);
    };

    for (const Placement& placement : f.order) {
        if (placement.isGap) {
            // A gap takes up its blocks either way, but the space file lists it only with
            // freeChunk.
            if (placement.gap.freeChunk)
                chunks.emplace_back(cursor, placement.gap.blocks);
            cursor += placement.gap.blocks;
            ensureSize(static_cast<std::size_t>(cursor) * blockSize);
            endBlock = std::max(endBlock, cursor);
            continue;
        }
        const PlannedRecord& r = f.records[placement.record];
        Bytes fields = r.rawFields ? *r.rawFields : encode(type.name, r.items);
        const int length = 6 + static_cast<int>(fields.size());
        // Rounds up to whole blocks: 30 bytes of fields make 36 with the header, which is 3 blocks
        // of 16.
        const int blocks = (length + blockSize - 1) / blockSize + r.slackBlocks;
        // atBlock puts the record at a fixed block and leaves cursor alone; backBlocks moves it
        // back, so that it can overlap the record before it.
        const int start = r.atBlock.value_or(cursor - r.backBlocks);

        // ownRin, headerBlocks and dataLength change just what the header says. The index slot,
        // the place and the bytes copied still follow the real values, so header and layout can be
        // made to disagree.
        Bytes record;
        putLittleEndian(record, static_cast<std::uint32_t>(r.ownRin.value_or(r.rin)), 2);
        putLittleEndian(record, static_cast<std::uint32_t>(r.headerBlocks.value_or(blocks)) | (r.deleted ? 0x8000u : 0u), 2);
        putLittleEndian(record, static_cast<std::uint32_t>(r.dataLength.value_or(static_cast<int>(fields.size()))), 2);
        record.insert(record.end(), fields.begin(), fields.end());

        const std::size_t at = static_cast<std::size_t>(start) * blockSize;
        ensureSize(std::max(at + record.size(), static_cast<std::size_t>(start + blocks) * blockSize));
        std::copy(record.begin(), record.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
        // A record left out of the index does not move endBlock either, though its bytes are in
        // the data.
        if (r.indexed) {
            index[r.rin] = static_cast<std::uint16_t>(start);
            endBlock = std::max(endBlock, start + blocks);
        }
        if (!r.atBlock)
            cursor = start + blocks;
    }
    for (const auto& chunk : f.extraChunks) {
        chunks.push_back(chunk);
        endBlock = std::max(endBlock, chunk.first + chunk.second);
    }
    // The padding is 0xFF, unlike the zeros between records, and max keeps it from cutting data
    // off.
    if (f.padBlocks)
        data.resize(std::max(data.size(), static_cast<std::size_t>(*f.padBlocks) * blockSize), 0xFF);

    for (const auto& [rin, entry] : f.indexEntries)
        index[rin] = entry;
    // The index runs to the highest rin, entries set by hand included, and holes get 0xFFFF:
    // records 1 and 4 give four entries, with 2 and 3 empty. indexLength overrides that, and
    // entries past it are not written.
    int entries = index.empty() ? 0 : index.rbegin()->first;
    if (f.indexLength)
        entries = *f.indexLength;
    Bytes indexBytes;
    for (int rin = 1; rin <= entries; ++rin) {
        const auto it = index.find(rin);
        putLittleEndian(indexBytes, it == index.end() ? 0xFFFFu : it->second, 2);
    }

    Bytes space;
    putLittleEndian(space, static_cast<std::uint32_t>(f.spaceEnd.value_or(endBlock)), 2);
    putLittleEndian(space, 0xFFFF, 2);
    for (const auto& [start, length] : chunks) {
        putLittleEndian(space, static_cast<std::uint32_t>(start), 2);
        putLittleEndian(space, static_cast<std::uint32_t>(length), 2);
    }
    // Fills up to 256 bytes with 0xFFFF pairs. That is 64 pairs of 4 bytes, the first taken by the
    // end block, so 63 chunks fit before the file grows longer.
    while (space.size() < 256) {
        putLittleEndian(space, 0xFFFF, 2);
        putLittleEndian(space, 0xFFFF, 2);
    }

    const auto base = folder / type.name;
    auto path = [&](const char* extension) {
        auto p = base;
        p += extension;
        return p;
    };
    writeFile(path(".ind"), indexBytes);
    writeFile(path(".dat"), data);
    if (f.spaceFile)
        writeFile(path(".spc"), space);
}

}  // namespace vaultix::support
