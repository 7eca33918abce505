#include "maintenance/previous_version.h"

#include "definitions/definitions.h"
#include "maintenance/record_file_kinds.h"
#include "platform/file_system.h"
#include "platform/io_error.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace vaultix {

namespace {

std::locale userLocale()
{
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

}  // namespace

std::string flagTimeText(std::chrono::system_clock::time_point time)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    std::ostringstream text;
    text.imbue(userLocale());
    text << std::put_time(&local, "%x");
    if (local.tm_hour != 0 || local.tm_min != 0 || local.tm_sec != 0)
        text << ' ' << std::put_time(&local, "%X");
    return text.str();
}

PreviousVersion::PreviousVersion(DatabaseFolder database, const DBDef& defs, FileSystem& fs)
    : database_(std::move(database)), defs_(defs), fs_(fs)
{
}

std::filesystem::path PreviousVersion::folder() const
{
    return database_.path / PreviousFolderName;
}

PreviousVersion::Status PreviousVersion::status() const
{
    bool any = false;
    bool all = true;
    if (fs_.exists(folder())) {
        // Once the version is known to be partial, nothing more is looked at.
        for (int code = 0; code < MaxTypesPerCategory && !defs_.typeName(code).empty() && (!any || all); ++code) {
            const auto kept = folder() / defs_.typeName(code);
            for (const auto& kind : RecordFileKinds) {
                if (kind.extension != RecordFileKinds[0].extension && !all)
                    break;
                const bool exists = fs_.exists(withExtension(kept, kind.extension));
                any = any || exists;
                all = all && exists;
            }
        }
    }
    if (!any)
        return Status::None;
    return all ? Status::Complete : Status::Partial;
}

std::string PreviousVersion::statusText(Status current) const
{
    if (current == Status::None)
        return "none";
    std::string text;
    if (const auto time = fs_.modificationTime(folder() / FlagFileName))
        text = flagTimeText(*time);
    return text + (current == Status::Complete ? " complete" : " partial");
}

void PreviousVersion::restore()
{
    if (!fs_.exists(folder()))
        return;
    for (int code = 0; code < MaxTypesPerCategory && !defs_.typeName(code).empty(); ++code) {
        const std::string& name = defs_.typeName(code);
        for (const auto& kind : RecordFileKinds) {
            const auto kept = withExtension(folder() / name, kind.extension);
            const auto own = withExtension(database_.path / name, kind.extension);
            if (!fs_.exists(kept))
                continue;
            try {
                fs_.remove(own);
                fs_.rename(kept, own);
            } catch (const IoError&) {
                // The kept copy stays; a later Restore puts it back.
            }
        }
    }
    try {
        fs_.remove(folder() / FlagFileName);
        fs_.removeEmptyFolder(folder());
        fs_.syncFolder(database_.path);
    } catch (const IoError&) {
    }
}

void PreviousVersion::purge()
{
    if (!fs_.exists(folder()))
        return;
    try {
        for (int code = 0; code < MaxTypesPerCategory && !defs_.typeName(code).empty(); ++code) {
            const std::string& name = defs_.typeName(code);
            for (const auto& kind : RecordFileKinds) {
                // A kept file whose own file is missing is the only copy
                // left (a swap that failed halfway): it is never purged.
                if (fs_.exists(withExtension(database_.path / name, kind.extension)))
                    fs_.remove(withExtension(folder() / name, kind.extension));
            }
        }
        fs_.remove(folder() / FlagFileName);
        fs_.removeEmptyFolder(folder());
    } catch (const IoError&) {
        // What could not be deleted stays; the status shows it.
    }
}

}  // namespace vaultix
