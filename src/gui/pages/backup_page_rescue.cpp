// The backup page's rescue: the damaged records of the open database taken
// back from the listed folder's archives.

#include "gui/pages/backup_page.h"

#include "gui/common/control_placing.h"
#include "gui/common/dialog_responders.h"
#include "gui/common/path_conversion.h"
#include "gui/common/window_jobs.h"
#include "gui/dialogs/rescue_plan_dialog.h"

#include "core/platform/local_time.h"
#include "core/rescue/database_rescue.h"
#include "core/session/session.h"

#include <QProgressBar>
#include <QPushButton>

#include <functional>
#include <memory>

namespace vaultix::gui {

namespace {

// The rescue's progress on the page's bar, from whichever thread tells it.
class RescueProgress : public RescueObserver {
public:
    explicit RescueProgress(std::function<void(int, int)> show) : show_(std::move(show)) {}
    void progress(int position, int maximum) override { show_(position, maximum); }

private:
    std::function<void(int, int)> show_;
};

// Only a count of 1 takes the singular, so 0 gives "0 records".
QString recordsText(int count)
{
    return count == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(count);
}

}  // namespace

void BackupPage::buildRescueControls()
{
    rescueButton = placedButton(this, "rescueButton", "Rescue from backups...", 16, 400, 140, 25);
    // Replaces the caption's three dots with the single ellipsis character.
    rescueButton->setText(QStringLiteral(u"Rescue from backups\u2026"));
    rescueButton->setToolTip(QStringLiteral("Take the damaged records of the database back from the newest "
                                            "archive of the list's folder that holds each sound."));
}

void BackupPage::rescueClicked()
{
    const std::filesystem::path folder = listedFolder_;
    // Declared before the rescue, which keeps a pointer to it: locals are destroyed in reverse
    // order, so the observer outlives its user. Both jobs below report through it.
    RescueProgress progress([this](int position, int maximum) {
        postToWindowThread(this, [this, position, maximum] { showVerifyProgress(position, maximum); });
    });
    // The database stays locked from the plan to the end of the rescue.
    std::unique_ptr<DatabaseRescue> rescue;
    // Constructing the object makes the plan, which is why it happens inside the job. The pointer
    // lets the same object live on for the dialog and the second job.
    WindowJobs::of(this).run([&] {
        rescue = std::make_unique<DatabaseRescue>(session_.fileSystem(), session_.database().path, folder,
                                                  userInterface_, &progress);
    });
    verifyProgress->hide();
    RescuePlanDialog dialog(rescue->plan(), this);
    // A responder, when one is set, answers in place of the modal dialog. Any answer but Accepted
    // leaves here before rescue is called, and the plan is dropped with its object.
    const int answer = dialogResponders().rescuePlan ? dialogResponders().rescuePlan(dialog) : dialog.exec();
    if (answer != QDialog::Accepted)
        return;
    // The dialog's choice is read on the window's thread, before the worker needs it.
    const bool dropUnrescued = dialog.dropUnrescued();
    const std::tm now = localTimeNow();
    RescueResult result;
    WindowJobs::of(this).run([&] { result = rescue->rescue(dropUnrescued, now); });
    verifyProgress->hide();
    const RescuePlan& plan = rescue->plan();
    // With nothing rewritten the page's findings still hold, so its buttons stay as they are and
    // no signal goes out.
    if (!result.rewritten)
        return;
    // As after a restore: the window's findings were about the files just
    // replaced.
    backupButton->setEnabled(false);
    restoreButton->setEnabled(false);
    rescueButton->setEnabled(false);
    // Set before the signal, so that a slot connected to restored already finds the flag when it
    // asks the session.
    session_.setRescanNeeded();
    emit restored();

    const int rescued = plan.rescuedCount();
    // Both values go into one arg call, which fills the places in a single pass: a "%1" inside the
    // database's name stays as it is.
    QString text = QStringLiteral("%1 of database %2 taken back from the backups")
                       .arg(recordsText(rescued), qtName(session_.database().name()));
    // With 3 records rescued and 1 saved as text, the message reads "3 records of database ...
    // taken back from the backups; 1 record left out, ...". The full stop comes with the next
    // piece.
    if (!result.savedTexts.empty())
        text += QStringLiteral("; %1 left out, their fields saved in %2")
                    .arg(recordsText(static_cast<int>(result.savedTexts.size())), qtPath(plan.backupFolder));
    text += QStringLiteral(".\nThe database as it was is kept as the previous version: Restore on the "
                           "maintenance page takes the rescue back.");
    // A partly failed run gets this far too, as long as something was rewritten; it is then shown
    // as a warning.
    if (!result.allOk)
        text += QStringLiteral("\nNot every record type was rewritten: those that failed are as they were.");
    // The check may be absent, and its line is added only when it has something to say.
    if (result.check && !result.check->session().statusLine().empty())
        text += QStringLiteral("\nThe check of the result: ") + messageText(result.check->session().statusLine());
    text += QStringLiteral("\nUse Stirpview to check this database and correct any faulty links.");
    MessageBoxes::show(this, result.allOk ? MessageKind::Information : MessageKind::Warning, text, Buttons::Ok,
                       HelpContext::BackupPage);
}

}  // namespace vaultix::gui
