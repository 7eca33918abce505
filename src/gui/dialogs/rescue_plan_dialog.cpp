/*
 * Shows a rescue plan and lets the user accept or cancel it; the rescue itself is not carried out
 * here. The constructor places the controls, fills the lists from the plan and then connects the
 * signals. From there the selected row decides which fields are compared, and the check box
 * together with the plan decides whether Rescue can be pressed or a reason is shown instead. Rows
 * of the plan list are matched to the plan's records by position, so both must keep the same
 * order.
 */
#include "gui/dialogs/rescue_plan_dialog.h"

#include "core/check/scan_rows.h"
#include "core/platform/local_time.h"
#include "core/platform/path_text.h"
#include "core/platform/user_interface.h"
#include "core/rescue/rescue_plan.h"
#include "core/text/display_text.h"

#include "gui/common/caption_width.h"
#include "gui/common/control_placing.h"
#include "gui/common/message_boxes.h"
#include "gui/common/path_conversion.h"
#include "gui/common/window_fonts.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace vaultix::gui {

namespace {

// The database's own texts, as the window shows them.
QString shown(const std::string& storedText)
{
    return QString::fromStdString(displayText(storedText));
}

QTreeWidget* placedList(QWidget* parent, const char* name, const QStringList& columns, int left, int top, int width,
                        int height)
{
    auto* list = placed(new QTreeWidget(parent), name, left, top, width, height);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels(columns);
    list->header()->setStretchLastSection(true);
    return list;
}

// Clearing deletes the old rows, and each new item belongs to the list it is made with. An empty
// vector leaves the list blank.
void fillFields(QTreeWidget& list, const std::vector<FieldRow>& fields)
{
    list.clear();
    for (const FieldRow& row : fields) {
        QStringList items;
        for (const std::string& item : row.items(false))
            items << shown(item);
        new QTreeWidgetItem(&list, items);
    }
}

QStringList fieldCaptions()
{
    QStringList captions;
    // The same false goes to items() in fillFields, so that captions and cells follow the same
    // choice of columns.
    for (const std::string& caption : fieldColumns(false, "Text"))
        captions << QString::fromStdString(caption);
    return captions;
}

}  // namespace

// The window flags ask for a title bar without a close button; Cancel and Escape both reject.
RescuePlanDialog::RescuePlanDialog(const RescuePlan& plan, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), plan_(plan)
{
    setObjectName(QStringLiteral("rescuePlanDialog"));
    setWindowTitle(QStringLiteral("Rescue from Backups"));
    setFont(windowFont());
    setFixedSize(640, 468);
    setProperty("helpContext", helpContextNumber(HelpContext::BackupPage));

    planHeading = placedLabel(this, "planHeading", "Damaged records, and the backup each comes from", 16, 8, 300, 15);
    growToCaption(planHeading);
    planList = placedList(this, "planList",
                          {QStringLiteral("Record type"), QStringLiteral("RIN"), QStringLiteral("What is wrong"),
                           QStringLiteral("From"), QStringLiteral("Now"), QStringLiteral("Copy")},
                          16, 26, 608, 170);
    passedHeading = placedLabel(this, "passedHeading", "Archives passed over", 16, 204, 200, 15);
    growToCaption(passedHeading);
    passedList = placed(new QListWidget(this), "passedList", 16, 222, 608, 56);
    fieldsNowHeading = placedLabel(this, "fieldsNowHeading", "Its fields now", 16, 286, 200, 15);
    growToCaption(fieldsNowHeading);
    // The two field lists share the width of the plan list: 16 + 300 ends at 316, a gap of 8 leads
    // to 324, and 324 + 300 ends at 624, as 16 + 608 does above.
    fieldsNowList = placedList(this, "fieldsNowList", fieldCaptions(), 16, 304, 300, 110);
    fieldsCopyHeading = placedLabel(this, "fieldsCopyHeading", "Its fields in the copy", 324, 286, 200, 15);
    growToCaption(fieldsCopyHeading);
    fieldsCopyList = placedList(this, "fieldsCopyList", fieldCaptions(), 324, 304, 300, 110);
    dropUnrescuedBox = placed(new QCheckBox(QStringLiteral("Leave out the records without a sound copy, their "
                                                           "fields saved as text in the backup folder"),
                                            this),
                              "dropUnrescuedBox", 16, 420, 430, 19);
    growToCaption(dropUnrescuedBox, 454);
    reasonLabel = placedLabel(this, "reasonLabel", "", 16, 442, 430, 19);
    rescueButton = placedButton(this, "rescueButton", "Rescue", 462, 430, 75, 25);
    cancelButton = placedButton(this, "cancelButton", "Cancel", 549, 430, 75, 25);
    // Enter falls to Cancel unless another button has the focus.
    cancelButton->setDefault(true);

    fillPlan();
    connect(planList, &QTreeWidget::currentItemChanged, this, [this] { showFields(); });
    connect(dropUnrescuedBox, &QCheckBox::toggled, this, [this] { updateRescueButton(); });
    connect(rescueButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Filling the plan does not toggle the box, so the button's first state is set here. Selecting
    // the first row does emit currentItemChanged, connected above, and so fills both field lists.
    updateRescueButton();
    if (planList->topLevelItemCount() > 0)
        planList->setCurrentItem(planList->topLevelItem(0));
}

bool RescuePlanDialog::dropUnrescued() const
{
    return dropUnrescuedBox->isChecked();
}

void RescuePlanDialog::setDropUnrescued(bool drop)
{
    dropUnrescuedBox->setChecked(drop);
}

void RescuePlanDialog::fillPlan()
{
    const MonthNames months = userMonthNames();
    for (const DamagedRecord& record : plan_.records) {
        QStringList problems;
        for (const std::string& problem : record.problems)
            problems << shown(problem);
        // When the date text is empty, a blank is left after the archive's name; trimmed() below
        // drops it.
        const QString from = record.copy ? qtName(utf8Of(record.copy->archive.filename())) + QLatin1Char(' ') +
                                               QString::fromStdString(record.copy->dateText(months))
                                         : QStringLiteral("no sound copy");
        new QTreeWidgetItem(planList, {shown(record.recordTypeName), QString::number(record.rin),
                                       problems.join(QStringLiteral("; ")), from.trimmed(),
                                       shown(record.now.firstText),
                                       record.copy ? shown(record.copy->version.firstText) : QString()});
    }
    // The last column is left out, since the header stretches it over the remaining width.
    for (int column = 0; column < planList->columnCount() - 1; ++column)
        planList->resizeColumnToContents(column);
    for (const PassedArchive& archive : plan_.passedOver)
        passedList->addItem(qtName(utf8Of(archive.archive.filename())) + QStringLiteral(": ") +
                            QString::fromStdString(archive.why));
    // The box can be ticked only while the rescued count is below the number of records: 3 of 5
    // enables it, while 5 of 5 or an empty plan, 0 of 0, disables it.
    dropUnrescuedBox->setEnabled(plan_.rescuedCount() < static_cast<int>(plan_.records.size()));
}

void RescuePlanDialog::showFields()
{
    const int row = planList->indexOfTopLevelItem(planList->currentItem());
    // With no current item the index is -1, and the field lists keep what they show.
    if (row < 0 || row >= static_cast<int>(plan_.records.size()))
        return;
    const DamagedRecord& record = plan_.records[static_cast<std::size_t>(row)];
    fillFields(*fieldsNowList, record.now.fields);
    fillFields(*fieldsCopyList, record.copy ? record.copy->version.fields : std::vector<FieldRow>{});
}

// The first reason that applies wins, and an empty reason is what enables the button. With the box
// ticked, only a refusal or an empty plan still holds the button back.
void RescuePlanDialog::updateRescueButton()
{
    QString reason;
    const bool drop = dropUnrescued();
    if (!plan_.refusal.empty()) {
        reason = messageText(plan_.refusal);
    } else if (plan_.records.empty()) {
        reason = QStringLiteral("No record has errors: there is nothing to rescue.");
    } else if (plan_.rescuedCount() == 0 && !drop) {
        reason = QStringLiteral("No damaged record has a sound copy.");
    } else if (!drop) {
        // Reached with at least one record rescued and the box not ticked. A record without a copy
        // passes if it is copyable; the first that has neither is named.
        for (const DamagedRecord& record : plan_.records)
            if (!record.copy && !record.copyable) {
                // The type name goes in last, so a percent sign in it is not taken for a place
                // marker.
                reason = QStringLiteral("RIN %1 of %2 can be neither taken back nor kept: leave the records "
                                        "without a copy out.")
                             .arg(record.rin)
                             .arg(shown(record.recordTypeName));
                break;
            }
    }
    reasonLabel->setText(reason);
    // The label has a fixed width, so the tooltip carries the reason whole; an empty reason clears
    // both.
    reasonLabel->setToolTip(reason);
    rescueButton->setEnabled(reason.isEmpty());
}

}  // namespace vaultix::gui
