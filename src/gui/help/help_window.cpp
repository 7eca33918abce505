/*
 * Shows help pages from the program's resources in a text browser and keeps the buttons and the
 * title in step with it. Requests for the contents, a context or a topic end in present(), which
 * loads the page and brings the window forward. Links followed inside a page bypass present(), so
 * the title and the buttons follow the browser's own signals instead.
 */
#include "gui/help/help_window.h"

#include <QHBoxLayout>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vaultix::gui {

namespace {

const QString kContents = QStringLiteral("html/index.html");
const QString kTitle = QStringLiteral("Stirpex Vaultix Help");

QUrl pageUrl(const QString& topic)
{
    // "html/index.html" becomes "qrc:/help/html/index.html"; topics are therefore given without a
    // leading slash.
    return QUrl(QStringLiteral("qrc:/help/") + topic);
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      browser_(new QTextBrowser(this)),
      backButton_(new QToolButton(this)),
      forwardButton_(new QToolButton(this))
{
    setWindowTitle(kTitle);
    resize(640, 560);

    auto* contents = new QToolButton(this);
    contents->setText(QStringLiteral("&Contents"));
    backButton_->setText(QStringLiteral("&Back"));
    forwardButton_->setText(QStringLiteral("&Forward"));
    // There is no history yet; the browser's availability signals switch these two buttons from
    // here on.
    backButton_->setEnabled(false);
    forwardButton_->setEnabled(false);
    browser_->setOpenExternalLinks(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(backButton_);
    buttons->addWidget(forwardButton_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);

    connect(contents, &QToolButton::clicked, this, &HelpWindow::showContents);
    connect(backButton_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forwardButton_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, backButton_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forwardButton_, &QToolButton::setEnabled);
    // The contents page is titled as the window is; other pages add their
    // own title to it.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString page = browser_->documentTitle();
        // A page titled "Definitions" gives "Stirpex Vaultix Help: Definitions"; a page without a
        // title leaves the plain window title.
        setWindowTitle(page.isEmpty() || page == kTitle ? kTitle : kTitle + QStringLiteral(": ") + page);
    });
}

QString HelpWindow::pageOfContext(int context)
{
    // These numbers are matched against the "helpContext" properties of the widgets. A context
    // without a case here opens the contents page.
    switch (context) {
    case 0: return QStringLiteral("html/wrong_size_type.html");
    case 10: return QStringLiteral("html/main_window.html");
    case 20: return QStringLiteral("html/record_type_page.html");
    case 30: return QStringLiteral("html/maintenance_page.html");
    case 40: return QStringLiteral("html/set_name.html");
    case 50: return QStringLiteral("html/advice.html");
    case 55: return QStringLiteral("html/erase.html");
    case 70: return QStringLiteral("html/backup_page.html");
    case 100: return QStringLiteral("html/read_write_failures.html");
    case 110: return QStringLiteral("html/definitions.html");
    case 115: return QStringLiteral("html/lists_file.html");
    case 120: return QStringLiteral("html/scan_failure.html");
    default: return {};
    }
}

void HelpWindow::showContents()
{
    present(pageUrl(kContents));
}

bool HelpWindow::showContext(int context)
{
    const QString page = pageOfContext(context);
    // Context 40 opens "html/set_name.html" and returns true; 41 has no page, so the contents open
    // and the result is false.
    present(pageUrl(page.isEmpty() ? kContents : page));
    return !page.isEmpty();
}

void HelpWindow::showTopic(const QString& topic)
{
    present(pageUrl(topic));
}

QUrl HelpWindow::currentPage() const
{
    // Empty until a first page has been presented.
    return browser_->source();
}

void HelpWindow::present(const QUrl& page)
{
    // Asking again for the page already shown does not load it anew, so the reader keeps their
    // place in it.
    if (browser_->source() != page)
        browser_->setSource(page);
    show();
    raise();
    activateWindow();
}

}  // namespace vaultix::gui
