#pragma once

#include <QProgressBar>

#include <algorithm>

namespace vaultix::gui {

// Sets a job's progress on its bar. A bar without a range would show
// itself busy, so a job of no steps shows one step's worth: full.
inline void setProgress(QProgressBar& bar, int position, int maximum)
{
    bar.setRange(0, std::max(maximum, 1));
    bar.setValue(position);
}

}  // namespace vaultix::gui
