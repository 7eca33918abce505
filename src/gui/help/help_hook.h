#pragma once

#include <QObject>
#include <QPointer>

namespace vaultix::gui {

class HelpWindow;

// Sends the program's help requests to its help window: F1 over a widget
// that has (or lies within one that has) a "helpContext" property, and the
// Help button of a message box. While a hook lives it is the one that
// answers; freeing it gives the previous one back.
class HelpHook : public QObject {
    Q_OBJECT

public:
    explicit HelpHook(HelpWindow* viewer);
    ~HelpHook() override;
    HelpHook(const HelpHook&) = delete;
    HelpHook& operator=(const HelpHook&) = delete;

    // False when no hook is active.
    static bool showContext(int context);
    static bool showContents();
    static bool showTopic(const QString& topic);

    // The help context of a widget: its own, or that of the nearest widget
    // around it that has one; -1 when none does (0 is a context of its own).
    [[nodiscard]] static int contextOf(const QObject* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<HelpWindow> viewer_;
    HelpHook* previous_;
};

}  // namespace vaultix::gui
