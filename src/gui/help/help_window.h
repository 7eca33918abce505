#pragma once

#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace vaultix::gui {

// The program's own help viewer: the pages built into the program, with
// contents, back and forward.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    void showContents();
    // False when no page belongs to the context; the contents are shown then.
    bool showContext(int context);
    // A page by its name below the help folder, such as "html/vxma01.htm".
    void showTopic(const QString& topic);

    [[nodiscard]] QUrl currentPage() const;
    // The page of a help context; empty for a context without one.
    [[nodiscard]] static QString pageOfContext(int context);

private:
    void present(const QUrl& page);

    QTextBrowser* browser_;
    QToolButton* backButton_;
    QToolButton* forwardButton_;
};

}  // namespace vaultix::gui
