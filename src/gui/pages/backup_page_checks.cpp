// The backup page's verify: archives checked by what they hold, and where a
// full restore keeps the database as it was.

#include "gui/pages/backup_page.h"

#include "gui/common/control_placing.h"
#include "gui/common/path_conversion.h"
#include "gui/common/progress_bars.h"
#include "gui/common/window_jobs.h"

#include "core/platform/path_text.h"
#include "core/platform/user_interface.h"
#include "core/session/session.h"
#include "core/verify/archive_verify.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <vector>

namespace vaultix::gui {

namespace {

// The verify's progress, shown on the page's bar; it asks nothing.
class VerifyProgress : public UserInterface {
public:
    explicit VerifyProgress(std::function<void(int, int)> show) : show_(std::move(show)) {}
    Answer message(MessageKind, const std::string&, Buttons buttons, HelpContext) override
    {
        // No message of a verify reaches the user: it is answered at once from the buttons it
        // offers, so a job on the worker thread doesn't wait for anyone.
        return answerTo(buttons, false);
    }
    // Calls the function on the thread that reports the progress, so a function that touches
    // widgets has to hop to the window's thread itself.
    void progress(int position, int maximum) override { show_(position, maximum); }

private:
    std::function<void(int, int)> show_;
};

}  // namespace

void BackupPage::buildVerifyControls()
{
    // Below the list, clear of the fixed controls above.
    verifyButton = placedButton(this, "verifyButton", "&Verify", 335, 400, 75, 25);
    verifyButton->setToolTip(QStringLiteral("Read the chosen archive whole and check the database it holds."));
    verifyButton->setEnabled(false);
    verifyAllButton = placedButton(this, "verifyAllButton", "Verify &all", 418, 400, 75, 25);
    verifyAllButton->setToolTip(QStringLiteral("Verify every archive the list shows."));
    verifyProgress = placed(new QProgressBar(this), "verifyProgress", 335, 431, 248, 12);
    verifyProgress->setTextVisible(false);
    verifyProgress->hide();
}

void BackupPage::showVerifyProgress(int position, int maximum)
{
    // The bar is hidden between runs and each progress call shows it again, so a run has only to
    // hide it at its end.
    verifyProgress->show();
    setProgress(*verifyProgress, position, maximum);
    verifyProgress->repaint();
}

void BackupPage::verifyClicked()
{
    // A copy, so the job keeps reading the same archive whatever is chosen meanwhile.
    const std::filesystem::path archive = choice_.chosenArchive();
    if (archive.empty())
        return;
    VerifyProgress progress([this](int position, int maximum) {
        // Position and maximum are captured by value because the posted call may run after the
        // worker's progress call has returned.
        postToWindowThread(this, [this, position, maximum] { showVerifyProgress(position, maximum); });
    });
    ArchiveVerification result;
    // The job writes to locals of this method by reference, so they may be read only once run has
    // come back.
    WindowJobs::of(this).run([&] { result = verifyArchive(session_.fileSystem(), archive, progress); });
    verifyProgress->hide();
    judgementLabel->setText(qtName(verificationSummary(result)));
    judgementLabel->setToolTip(qtName(verificationLine(result)));
}

void BackupPage::verifyAllClicked()
{
    const std::filesystem::path folder = listedFolder_;
    std::vector<std::string> names;
    // The names come from the item data, not from the displayed text, and are gathered before the
    // job starts so that the worker touches no widget.
    for (int row = 0; row < backupList->count(); ++row)
        names.push_back(backupList->item(row)->data(Qt::UserRole).toByteArray().toStdString());
    std::vector<ArchiveVerification> results(names.size());
    // Progress within one archive is dropped, as the bar counts whole archives here. With four
    // archives it is told 0, 1, 2 and 3 of 4, each before that archive is read.
    VerifyProgress quiet([](int, int) {});
    WindowJobs::of(this).run([&] {
        for (std::size_t i = 0; i < names.size(); ++i) {
            postToWindowThread(this, [this, i, count = names.size()] {
                showVerifyProgress(static_cast<int>(i), static_cast<int>(count));
            });
            results[i] = verifyArchive(session_.fileSystem(), folder / pathFromUtf8(names[i]), quiet);
        }
    });
    verifyProgress->hide();
    int notSound = 0;
    QStringList lines;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const auto outcome = results[i].outcome();
        // Adds 1 for an archive that is neither sound nor sound with warnings. Outcomes of Sound,
        // Warnings and one other give "Verified 3 archives: 1 not sound."
        notSound += outcome != ArchiveVerification::Outcome::Sound && outcome != ArchiveVerification::Outcome::Warnings;
        const QString line = qtName(verificationLine(results[i]));
        lines << line;
        // Results and rows share their index; item gives null for a row the list no longer has.
        if (QListWidgetItem* item = backupList->item(static_cast<int>(i)))
            item->setToolTip(line);
    }
    judgementLabel->setText(notSound ? QStringLiteral("Verified %1 archives: %2 not sound.").arg(results.size()).arg(notSound)
                                     : QStringLiteral("Verified %1 archives: all sound.").arg(results.size()));
    judgementLabel->setToolTip(lines.join(QLatin1Char('\n')));
}

std::filesystem::path BackupPage::safetyArchiveFolder() const
{
    // The listed folder is looked up on disk at each call, since it can vanish after the list was
    // read.
    if (session_.fileSystem().isFolder(listedFolder_))
        return listedFolder_;
    return choice_.chosenArchive().parent_path();
}

}  // namespace vaultix::gui
