#pragma once

#include <QString>

#include <filesystem>
#include <string>

namespace vaultix::gui {

// The window's one crossing between the core's paths and names and the
// texts it shows and reads. The core keeps names as it finds them (the
// file system's bytes elsewhere than on Windows, UTF-8 there); the window
// shows them as Qt decodes file names.

// A path as the window shows it, with the platform's separators.
[[nodiscard]] QString qtPath(const std::filesystem::path& path);
// A path typed or chosen in the window, as the core takes it.
[[nodiscard]] std::filesystem::path stdPath(const QString& path);

// A file name kept by the core, as the window shows it.
[[nodiscard]] QString qtName(const std::string& name);
// A name shown or typed in the window, as the core keeps it.
[[nodiscard]] std::string storedName(const QString& name);

}  // namespace vaultix::gui
