/*
 * Builds a tabbed form over a private copy of the engine's options and assembles the edited
 * options on request. Each page builder creates its widgets from that copy; check boxes for flag
 * words are also recorded in a list, so Options can fold their states back without knowing the
 * pages. Options reads widgets from every tab, so all pages are built in the constructor,
 * whichever one is shown. Showing the dialog opens a local socket server under a fixed window
 * name, and hiding it closes the server again.
 */
#include "engine/core/EngineOptionsDialog.h"

#include "engine/ZovEngineApi.h"

#include "foundation/DateTimeFunctions.h"
#include "platform/LocalWindowName.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace zovengine;

namespace {

QString ToQString(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// Callers' page numbers are powers of two, while tabs count from 0: page 8 gives tab 3 and page 16
// gives tab 4. A number not listed, such as 0, 1 or 3, falls back to the first tab.
int TabOfPage(int page)
{
    switch (page) {
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    default: return 0;
    }
}

// The order must match both the page list in the constructor and the indexes of TabOfPage, since a
// title is picked by position alone.
const char* const kTabTitles[] = {"General", "Proxy", "Drag and Drop and Spelling", "Tools", "Logging"};

} // namespace

const char16_t EngineOptionsDialog::kCaption[] = u"Validator Engine Options - Markvane Zaru 11.02";

EngineOptionsDialog::EngineOptionsDialog(const EngineOptions& options, QWidget* parent)
    : QDialog(parent), options_(options), tabs_(new QTabWidget(this))
{
    setObjectName(QStringLiteral("TValOptionsForm"));
    setWindowTitle(QString::fromUtf16(kCaption));
    // The braces build the pages from left to right, and count() is read before each tab is added,
    // so the first page takes title 0. The pages are created without a parent; addTab gives them
    // one.
    for (QWidget* page : {GeneralPage(), ProxyPage(), DropPage(), ToolsPage(), LoggingPage()})
        tabs_->addTab(page, QString::fromLatin1(kTabTitles[tabs_->count()]));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
}

EngineOptionsDialog::~EngineOptionsDialog() = default;

// The page must already have its layout, because the box is added through page->layout(). The id
// and mask stored with the box are what Options later uses to write its state back.
QCheckBox* EngineOptionsDialog::AddFlagBox(const QString& caption, int id, uint32_t mask, QWidget* page)
{
    auto* box = new QCheckBox(caption, page);
    box->setChecked(options_.FlagSet(id, mask));
    flagBoxes_.push_back({id, mask, box});
    page->layout()->addWidget(box);
    return box;
}

QWidget* EngineOptionsDialog::GeneralPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Messages to report when a document is validated:"), page));
    AddFlagBox(QStringLiteral("&Accessibility checking"), kAccessibilityChecks, kAccessibilityChecksOn, page);
    AddFlagBox(QStringLiteral("&CSS syntax checking"), kCssChecks, kCssChecksOn, page);
    AddFlagBox(QStringLiteral("&HTML Tidy messages"), kTidyMessages, kTidyMessagesOn, page);
    AddFlagBox(QStringLiteral("&Nsgmls messages (markup errors)"), kMarkupValidation, kMarkupValidationOn, page);
    AddFlagBox(QStringLiteral("&PHP syntax messages"), kPhpChecks, kPhpChecksOn, page);
    AddFlagBox(QStringLiteral("Ja&vaScript lint messages"), kJavaScriptLint, kJavaScriptLintOn, page);
    AddFlagBox(QStringLiteral("&JSLint messages"), kJsLint, kJsLintOn, page);
    layout->addStretch();
    return page;
}

QWidget* EngineOptionsDialog::ProxyPage()
{
    auto* page = new QWidget;
    auto* layout = new QFormLayout(page);
    // The proxy bit lives in proxyFlags and not in the flag map, so this box is not made by
    // AddFlagBox, and Options handles it separately.
    useProxy_ = new QCheckBox(QStringLiteral("&Use a proxy server"), page);
    useProxy_->setChecked((options_.proxyFlags & kProxyFlagsUseProxy) != 0);
    layout->addRow(useProxy_);
    proxyHost_ = new QLineEdit(ToQString(options_.proxyHost), page);
    proxyPort_ = new QLineEdit(ToQString(options_.proxyPort), page);
    proxyUser_ = new QLineEdit(ToQString(options_.proxyUserName), page);
    proxyPassword_ = new QLineEdit(ToQString(options_.proxyPassword), page);
    // This hides the characters on screen only; text() still returns the real password to Options.
    proxyPassword_->setEchoMode(QLineEdit::Password);
    layout->addRow(QStringLiteral("&Host:"), proxyHost_);
    layout->addRow(QStringLiteral("P&ort:"), proxyPort_);
    layout->addRow(QStringLiteral("User &name:"), proxyUser_);
    layout->addRow(QStringLiteral("Pass&word:"), proxyPassword_);
    return page;
}

QWidget* EngineOptionsDialog::DropPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    AddFlagBox(QStringLiteral("Process dropped files &without a pause between them"), kDropWithoutPause,
               kDropWithoutPauseOn, page);
    AddFlagBox(QStringLiteral("Check the &spelling of the document's text when validating"), kSpellChecking,
               kSpellCheckingOn, page);
    layout->addStretch();
    return page;
}

QWidget* EngineOptionsDialog::ToolsPage()
{
    auto* page = new QWidget;
    auto* layout = new QFormLayout(page);
    layout->addRow(new QLabel(QStringLiteral("Date and time formats of the Template tool (Windows picture strings):"),
                              page));
    timeFormat_ = new QLineEdit(ToQString(options_.timeFormat), page);
    dateFormat_ = new QLineEdit(ToQString(options_.dateFormat), page);
    timeSample_ = new QLabel(page);
    dateSample_ = new QLabel(page);
    layout->addRow(QStringLiteral("&Time format:"), timeFormat_);
    layout->addRow(QString(), timeSample_);
    layout->addRow(QStringLiteral("&Date format:"), dateFormat_);
    layout->addRow(QString(), dateSample_);
    connect(timeFormat_, &QLineEdit::textChanged, this, &EngineOptionsDialog::UpdateSamples);
    connect(dateFormat_, &QLineEdit::textChanged, this, &EngineOptionsDialog::UpdateSamples);
    // The edits got their text before the signals were connected, so the samples need this first
    // call. It comes after both edits and both labels exist, since UpdateSamples uses all four.
    UpdateSamples();
    return page;
}

QWidget* EngineOptionsDialog::LoggingPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    AddFlagBox(QStringLiteral("&Enable logging"), kLogging, kLoggingOn, page);
    layout->addWidget(new QLabel(QStringLiteral("&Log file:"), page));
    logFile_ = new QLineEdit(ToQString(options_.logFile), page);
    layout->addWidget(logFile_);
    layout->addStretch();
    return page;
}

// Runs at each keystroke in either format field and refreshes both samples. The pointer from
// utf16() stays valid during the call because the temporary string lives until the end of the full
// expression.
void EngineOptionsDialog::UpdateSamples()
{
    StrStoreW sample;
    FormatTime(sample, reinterpret_cast<const char16_t*>(timeFormat_->text().utf16()), nullptr);
    timeSample_->setText(sample.toQString());
    FormatDate(sample, reinterpret_cast<const char16_t*>(dateFormat_->text().utf16()), nullptr);
    dateSample_->setText(sample.toQString());
}

void EngineOptionsDialog::ShowPage(int page)
{
    tabs_->setCurrentIndex(TabOfPage(page));
}

QString EngineOptionsDialog::PageTitle(int page)
{
    return QString::fromLatin1(kTabTitles[TabOfPage(page)]);
}

// Starts from the options the dialog was given, so whatever has no widget here passes through
// unchanged. The dialog's own copy is not touched, and the method can be called repeatedly.
EngineOptions EngineOptionsDialog::Options() const
{
    EngineOptions options = options_;
    for (const FlagBox& flag : flagBoxes_) {
        uint32_t& word = options.flags[flag.id];
        // Only the box's own bit changes. With word 5 and mask 4, clearing the box gives 1, and
        // ticking it leaves 5.
        word = flag.box->isChecked() ? (word | flag.mask) : (word & ~flag.mask);
    }
    options.proxyFlags = useProxy_->isChecked() ? (options.proxyFlags | kProxyFlagsUseProxy)
                                                 : (options.proxyFlags & ~kProxyFlagsUseProxy);
    options.proxyHost = proxyHost_->text().toStdU16String();
    options.proxyPort = proxyPort_->text().toStdU16String();
    options.proxyUserName = proxyUser_->text().toStdU16String();
    options.proxyPassword = proxyPassword_->text().toStdU16String();
    options.timeFormat = timeFormat_->text().toStdU16String();
    options.dateFormat = dateFormat_->text().toStdU16String();
    options.logFile = logFile_->text().toStdU16String();
    return options;
}

void EngineOptionsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can get several show events without a hide between them; the server that is already
    // listening is kept.
    if (channel_)
        return;
    const QString name = LocalWindowName(QStringLiteral("TValOptionsForm"));
    if (name.isEmpty())
        return;
    // Listening under a name in use silently takes it from the live dialog
    // that has it, so that dialog is looked for first.
    QLocalSocket probe;
    probe.connectToServer(name);
    // Waits at most 200 ms. If another dialog answers, it keeps the name and this one runs without
    // a server; channel_ stays null, which hideEvent allows for.
    if (probe.waitForConnected(200))
        return;
    QLocalServer::removeServer(name); // left behind by a crash
    channel_ = new QLocalServer(this);
    // The access option takes effect when listening starts, so it has to be set before listen. It
    // limits connections to the same user.
    channel_->setSocketOptions(QLocalServer::UserAccessOption);
    channel_->listen(name);
    connect(channel_, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the loop takes them until none
        // is left.
        while (QLocalSocket* peer = channel_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                // The content of a message does not matter: it is read to empty the buffer, and
                // any bytes bring the dialog to the front.
                peer->readAll();
                raise();
                activateWindow();
            });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
}

// Gives the name up as soon as the dialog is hidden, not when it is destroyed. Deleting the server
// also deletes the sockets it handed out, which are its children, and the null pointer lets a
// later show listen again.
void EngineOptionsDialog::hideEvent(QHideEvent* event)
{
    if (channel_) {
        channel_->close();
        delete channel_;
        channel_ = nullptr;
    }
    QDialog::hideEvent(event);
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_EngineOptionsDialog.cpp"
