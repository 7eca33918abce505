#pragma once

#include <QString>

namespace vaultix::gui {

class MainWindow;

// What a screenshot shows: the page whose tab has that caption (the
// Summary page when empty), and the drive picker's list opened over it.
struct ScreenshotRequest {
    QString file;  // PNG
    QString page;
    bool driveList = false;
};

// Starts the window as a user would, shows what the request asks for, saves
// it as a PNG and closes the window. Nobody is there to answer a box: each
// goes to stderr and takes its first button. False, said on stderr, when
// the page is unknown or the file cannot be saved.
[[nodiscard]] bool saveScreenshot(MainWindow& window, const ScreenshotRequest& request);

}  // namespace vaultix::gui
