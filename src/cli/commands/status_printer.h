#pragma once

#include "core/maintenance/reorganiser.h"
#include "core/text/display_text.h"

#include <ostream>
#include <string>

namespace vaultix::cli {

// Each record type's status as a reorganisation or resize reaches it.
class StatusPrinter : public ReorganiseObserver {
public:
    explicit StatusPrinter(std::ostream& out) : out_(out) {}
    void statusChanged(int, const std::string& name, RunStatus status) override
    {
        if (status != RunStatus::Processing)
            out_ << displayText(name) << ": " << runStatusText(status) << '\n';
    }

private:
    std::ostream& out_;
};

}  // namespace vaultix::cli
