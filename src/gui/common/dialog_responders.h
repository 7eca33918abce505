#pragma once

#include "gui/common/message_boxes.h"
#include "gui/dialogs/file_dialogs.h"

#include <QString>

#include <functional>

namespace vaultix::gui {

class RescuePlanDialog;
class SetNameDialog;

// The one place where the program's dialogs can be answered in place of
// the user; tests do. While a responder is set, its dialogs do not appear;
// an empty one brings them back.
struct DialogResponders {
    std::function<Answer(const ShownMessage&)> message;
    // The chosen file or folder; an empty text cancels.
    std::function<QString(const FileRequest&)> file;
    // May fill the dialog in; gives SetNameDialog::ResultOk or ResultCancel.
    std::function<int(SetNameDialog&)> setName;
    // May look at the plan and set the dialog's box; gives QDialog::Accepted
    // (Rescue) or QDialog::Rejected.
    std::function<int(RescuePlanDialog&)> rescuePlan;
};

[[nodiscard]] DialogResponders& dialogResponders();

}  // namespace vaultix::gui
