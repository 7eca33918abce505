#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace vaultix {
struct RescuePlan;
}

namespace vaultix::gui {

// Shows, before a rescue, where each damaged record of the database comes
// from: one row per record (its record type and RIN, what is wrong with it,
// the archive and its date or "no sound copy", its first text field now
// and in the copy), and the archives passed over with why. The row chosen
// shows its fields in both versions. Rescue carries the plan out, leaving
// out the records without a copy when the box says so; Cancel writes
// nothing. Rescue is offered only when the plan allows one.
class RescuePlanDialog : public QDialog {
    Q_OBJECT

public:
    explicit RescuePlanDialog(const RescuePlan& plan, QWidget* parent = nullptr);

    [[nodiscard]] bool dropUnrescued() const;
    void setDropUnrescued(bool drop);

private:
    void fillPlan();
    void showFields();
    // Whether Rescue may be pressed as the box is now, and the word why not.
    void updateRescueButton();

    const RescuePlan& plan_;
    QLabel* planHeading;
    QTreeWidget* planList;
    QLabel* passedHeading;
    QListWidget* passedList;
    QLabel* fieldsNowHeading;
    QTreeWidget* fieldsNowList;
    QLabel* fieldsCopyHeading;
    QTreeWidget* fieldsCopyList;
    QCheckBox* dropUnrescuedBox;
    QLabel* reasonLabel;
    QPushButton* rescueButton;
    QPushButton* cancelButton;
};

}  // namespace vaultix::gui
