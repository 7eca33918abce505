/*
 * Finds the drives a picker can offer and derives their texts, icon names and roots. systemVolumes
 * asks Windows for its drive letters; elsewhere it passes each mounted volume through
 * classifyMount, then sorts them and drops repeated roots. Nothing is cached, so each call reads
 * the system again. The root string identifies a drive, so driveRootOf has to produce the same
 * form that DriveVolume::root holds, or sameDrive will not match them.
 */
#include "gui/pickers/drive_volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#include <winnetwk.h>
#endif

namespace vaultix::gui {

namespace {

bool oneOf(const QString& value, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const char* name) { return value == QLatin1String(name); });
}

// The added slash keeps "/mnt2" from counting as part of "/mnt". The folder itself is not under
// itself, so a volume mounted right at "/mnt" does not match.
bool isUnder(const QString& root, const QString& folder)
{
    return root.startsWith(folder + QLatin1Char('/'));
}

QString inCase(const QString& text, TextCase textCase)
{
    return textCase == TextCase::UpperCase ? text.toUpper() : text.toLower();
}

bool isLetterRoot(const QString& root)
{
    return root.size() >= 2 && root.at(0).isLetter() && root.at(1) == QLatin1Char(':');
}

#ifdef Q_OS_WIN
// Reading a volume must not make the system ask the user to insert a disk.
QString windowsVolumeLabel(const QString& root)
{
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    wchar_t name[MAX_PATH + 1] = {};
    // This call needs the root with its trailing backslash, as in "C:\". An unreadable volume
    // gives an empty label, the same as a volume without one.
    const BOOL ok = GetVolumeInformationW(reinterpret_cast<LPCWSTR>(root.utf16()), name, MAX_PATH + 1,
                                          nullptr, nullptr, nullptr, nullptr, 0);
    SetErrorMode(previous);
    return ok ? QString::fromWCharArray(name) : QString();
}

std::vector<DriveVolume> windowsVolumes()
{
    std::vector<DriveVolume> volumes;
    const DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        // Bit 0 stands for A, bit 1 for B and so on: a mask of 12 has bits 2 and 3 set and gives C
        // and D.
        if (!(drives & (1u << i)))
            continue;
        const QString letter(QChar('A' + i));
        DriveVolume volume;
        volume.root = letter + QStringLiteral(":\\");
        switch (GetDriveTypeW(reinterpret_cast<LPCWSTR>(volume.root.utf16()))) {
        case DRIVE_REMOVABLE:
            volume.kind = DriveKind::Removable;
            volumes.push_back(volume);
            continue;  // never read: an empty floppy drive would wait or ask
        case DRIVE_FIXED: volume.kind = DriveKind::Fixed; break;
        case DRIVE_REMOTE: {
            volume.kind = DriveKind::Network;
            // The network call takes the bare device name, "Z:", without the backslash that the
            // root carries. If it fails, remoteName stays empty.
            const QString local = letter + QStringLiteral(":");
            wchar_t remote[MAX_PATH + 1] = {};
            DWORD length = MAX_PATH + 1;
            if (WNetGetConnectionW(reinterpret_cast<LPCWSTR>(local.utf16()), remote, &length) == NO_ERROR)
                volume.remoteName = QString::fromWCharArray(remote);
            break;
        }
        case DRIVE_CDROM: volume.kind = DriveKind::CdRom; break;
        case DRIVE_RAMDISK: volume.kind = DriveKind::Ram; break;
        // A letter with an unknown type or no valid root is left out.
        default: continue;
        }
        // A share is shown by its remote name, so its label is read only when that name is
        // unknown. This spares a query to the server.
        if (volume.remoteName.isEmpty())
            volume.label = windowsVolumeLabel(volume.root);
        volumes.push_back(volume);
    }
    return volumes;
}
#endif

}  // namespace

std::optional<DriveVolume> classifyMount(const QString& root, const QString& fsType, const QString& device,
                                         const QString& label)
{
    // Mounts that hold no user files are turned away by type or by place. Shared memory is let
    // through: a tmpfs at "/dev/shm" passes this test and becomes a Ram drive below.
    const bool pseudo =
        oneOf(fsType, {"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs", "pstore",
                       "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "bpf", "binfmt_misc",
                       "autofs", "efivarfs", "rpc_pipefs", "nsfs", "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal",
                       "squashfs", "nfsd", "ramfs_pseudo"})
        || root.startsWith(QLatin1String("/proc")) || root.startsWith(QLatin1String("/sys"))
        || (root.startsWith(QLatin1String("/dev")) && fsType != QLatin1String("tmpfs"))
        // A container's own root is its system drive; its other overlays are
        // the layers of other containers.
        || (fsType == QLatin1String("overlay") && root != QLatin1String("/"));
    if (pseudo || root.isEmpty())
        return std::nullopt;

    DriveVolume volume;
    volume.root = root;
    volume.label = label;
    // The file system is tested before the mount point, so the order of these branches matters. An
    // nfs mount at "/mnt/data" is Network and an iso9660 one at "/media/ann/DISC" is CdRom, though
    // both places would make them Removable. An ext4 volume is Removable at "/media/ann/USB" and
    // Fixed at "/home".
    if (oneOf(fsType, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p", "fuse.sshfs", "sshfs",
                       "davfs", "fuse.davfs2", "fuse.rclone", "glusterfs", "ceph"})) {
        volume.kind = DriveKind::Network;
        volume.remoteName = device;
    } else if (oneOf(fsType, {"iso9660", "udf"})) {
        volume.kind = DriveKind::CdRom;
    } else if (oneOf(fsType, {"tmpfs", "ramfs"})) {
        volume.kind = DriveKind::Ram;
    } else if (isUnder(root, QStringLiteral("/media")) || isUnder(root, QStringLiteral("/run/media"))
               || isUnder(root, QStringLiteral("/mnt"))) {
        volume.kind = DriveKind::Removable;
    } else {
        volume.kind = DriveKind::Fixed;
    }
    return volume;
}

std::vector<DriveVolume> systemVolumes()
{
#ifdef Q_OS_WIN
    return windowsVolumes();
#else
    std::vector<DriveVolume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (auto volume = classifyMount(storage.rootPath(), QString::fromLatin1(storage.fileSystemType()),
                                        QString::fromLocal8Bit(storage.device()), storage.name()))
            volumes.push_back(*volume);
    }
    // std::unique removes neighbours only, so the sort by root must come first. When volumes are
    // mounted over one another at the same root, a single entry remains; which of them it is stays
    // open, as std::sort does not keep the order of equals.
    std::sort(volumes.begin(), volumes.end(),
              [](const DriveVolume& a, const DriveVolume& b) { return a.root < b.root; });
    volumes.erase(std::unique(volumes.begin(), volumes.end(),
                              [](const DriveVolume& a, const DriveVolume& b) { return a.root == b.root; }),
                  volumes.end());
    return volumes;
#endif
}

QString driveItemText(const DriveVolume& volume, TextCase textCase)
{
    QString prefix = volume.root;
    // The root "C:\" is shown as "c:" or "C:". A mount path is not touched, because changing its
    // case could name another folder.
    if (isLetterRoot(volume.root))
        prefix = inCase(volume.root.left(1), textCase) + QLatin1Char(':');
    // A removable drive shows its root alone, even when classifyMount has stored a label for it.
    if (volume.kind == DriveKind::Removable)
        return prefix;
    if (volume.kind == DriveKind::Network && !volume.remoteName.isEmpty())
        return prefix + QLatin1Char(' ') + inCase(volume.remoteName, textCase);
    // A mount rarely has a label, and its path says which it is; a drive
    // letter shows its label, empty brackets when it has none.
    if (!isLetterRoot(volume.root) && volume.label.isEmpty())
        return prefix;
    // A fixed mount at "/home" labelled "Data" gives "/home [data]" in lower case, and a drive C
    // without a label gives "c: []".
    return prefix + QStringLiteral(" [") + inCase(volume.label, textCase) + QLatin1Char(']');
}

// The names must match those that pickerIcon knows, since it returns a null pixmap for others.
QString driveIconName(DriveKind kind)
{
    switch (kind) {
    case DriveKind::Removable: return QStringLiteral("FLOPPY");
    case DriveKind::Network: return QStringLiteral("NETWORK");
    case DriveKind::CdRom: return QStringLiteral("CDROM");
    case DriveKind::Ram: return QStringLiteral("RAM");
    // Fixed leaves the switch for the return at the end, which also serves as the result for a
    // value outside the enumeration.
    case DriveKind::Fixed: break;
    }
    return QStringLiteral("HARD");
}

QString driveRootOf(const QString& folder)
{
    const QString native = QDir::toNativeSeparators(folder);
    // The rest of the path plays no part and the disk is not asked: "c:\Users\ann" gives "c:\", in
    // the case it came in.
    if (isLetterRoot(native))
        return native.left(2) + QLatin1Char('\\');
    if (native.startsWith(QLatin1String("\\\\"))) {
        // A network root: \\server\share\ .
        const qsizetype share = native.indexOf(QLatin1Char('\\'), 2);
        // In \\server\share\docs the search from index 2 finds the backslash at 8 and then the one
        // at 14, so the first 15 characters are the root. Without a backslash after the share, the
        // text is the root already and just gets one added.
        const qsizetype end = share < 0 ? -1 : native.indexOf(QLatin1Char('\\'), share + 1);
        return end < 0 ? native + QLatin1Char('\\') : native.left(end + 1);
    }
    // A folder that does not exist lies on the drive of its nearest parent.
    QFileInfo existing(folder);
    // With "/media/ann/USB/new/sub" and no "new" there, the climb stops at "/media/ann/USB".
    // Comparing the parent with the path itself ends the loop where climbing gets no further.
    while (!existing.exists() && !existing.isRoot() && existing.absolutePath() != existing.absoluteFilePath())
        existing.setFile(existing.absolutePath());
    const QString root = QStorageInfo(existing.absoluteFilePath()).rootPath();
    // If the volume's root cannot be found, "/" is used, so the result is not empty.
    return root.isEmpty() ? QStringLiteral("/") : QDir::toNativeSeparators(root);
}

// Looking at the form of the first root is enough, because a root of another form differs in its
// text anyway. "c:\" equals "C:\", but "/media/ann/usb" and "/media/ann/USB" are two mounts. The
// whole text is compared, so "C:" does not match "C:\".
bool sameDrive(const QString& a, const QString& b)
{
    return a.compare(b, isLetterRoot(a) || a.startsWith(QLatin1String("\\\\")) ? Qt::CaseInsensitive
                                                                                 : Qt::CaseSensitive)
           == 0;
}

}  // namespace vaultix::gui
