#pragma once

#include <QObject>
#include <QPointer>

class QTabWidget;
class QWidget;

namespace vaultix::gui {

// A double-click on a button that changes the page does what one click
// does, and nothing else: its second click would land on whatever control
// of the new page lies under the pointer (Reorganize lies under
// Maintenance). A control of a page that has come to the front since the
// last press takes no press until the double-click interval has passed
// since that press; the tab bar and the controls around the pages are not
// touched.
class DoubleClickGuard : public QObject {
    Q_OBJECT

public:
    DoubleClickGuard(QWidget* window, QTabWidget* pages);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QTabWidget* pages_;
    bool pressed_ = false;
    quint64 pressedAt_ = 0;  // the event's own time, as the window system gives it
    QPointer<QWidget> pageAtPress_;
    // The control whose press was dropped, until its button is released.
    QPointer<QWidget> dropping_;
};

}  // namespace vaultix::gui
