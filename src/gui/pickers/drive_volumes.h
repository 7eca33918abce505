#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vaultix::gui {

enum class DriveKind { Removable, Fixed, Network, CdRom, Ram };

// Letter case of the drive letters and labels that the drive picker shows.
enum class TextCase { LowerCase, UpperCase };

// One drive as the drive picker lists it. On Windows a drive letter's root
// ("C:\"); elsewhere a mounted volume's root path ("/", "/media/ann/USB").
struct DriveVolume {
    QString root;
    DriveKind kind = DriveKind::Fixed;
    QString label;       // volume label; empty when unreadable
    QString remoteName;  // network drives: the share; empty when unknown
};

// Sorts a mount into a kind by where it is mounted and its file system;
// pseudo file systems (proc, sysfs, cgroup, a container's overlays...) give
// nothing.
[[nodiscard]] std::optional<DriveVolume> classifyMount(const QString& root, const QString& fsType,
                                                       const QString& device, const QString& label);

// The machine's drives, in the order the picker lists them.
[[nodiscard]] std::vector<DriveVolume> systemVolumes();

// "c: [system]", "a:", "z: \\server\share" on Windows; the root path in
// place of "c:" elsewhere, without brackets when the mount has no label.
// Root paths keep their case: they are names on a case-sensitive system,
// while labels follow the picker's case.
[[nodiscard]] QString driveItemText(const DriveVolume& volume, TextCase textCase);
[[nodiscard]] QString driveIconName(DriveKind kind);

// The root of the drive that holds a folder, in native form.
[[nodiscard]] QString driveRootOf(const QString& folder);

// Whether two roots name the same drive (letters ignore case).
[[nodiscard]] bool sameDrive(const QString& a, const QString& b);

}  // namespace vaultix::gui
