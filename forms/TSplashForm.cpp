/*
 * Builds a fixed-size start-up window and keeps its single instance in a file-level pointer.
 * CreateSplashForm fills that pointer; DestroySplash, or a routine run when the application object
 * goes, empties it. Status texts pass through ShowSplashStatusText to ShowAndPaint, which paints
 * at once instead of waiting for an event loop. Mouse moves over the window or its parts end in
 * FormMouseMove, which hands a left-button drag to the window system.
 */
#include "forms/TSplashForm.h"

#include "editor/ProductVersion.h"
#include "editor/StartupChecks.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "foundation/NetworkConfigClassW.h"
#include "foundation/PathProcessorW.h"
#include "mainform/ElidedLabel.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

namespace {

constexpr QSize kSplashClientSize(568, 97);
constexpr QSize kStatusLabelSize(361, 25);
const QColor kNavy(0x00, 0x00, 0x80);
const QString kCopyrightLine = QStringLiteral("Copyright (c) Nortavel. All rights reserved.");

// Owned here from ShowSplash to the end of the start-up.
std::unique_ptr<TSplashForm> splash;
// Stops a second CreateSplashForm from queuing DeleteLeftSplash again. The routine clears it
// because Qt forgets its post routines once they have run, so a later application object needs a
// new registration.
bool splashCleanupRegistered = false;

// A start-up that never reached its end leaves the window to the application's
// last clean-up: no widget may outlive the application object.
void DeleteLeftSplash()
{
    splashCleanupRegistered = false;
    splash.reset();
}

QString ProductTitle()
{
    return QStringLiteral("Markvane %1 v%2")
        .arg(QString::fromUtf16(kEditorEditionWord), QString::fromUtf16(kEditorVersionText));
}

QLabel* Label(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

void MakeBold(QWidget* widget)
{
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

void SetTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    // Rich text draws anchors in the Link colour and not in WindowText, so a label that holds a
    // link needs both roles set.
    palette.setColor(QPalette::Link, colour);
    widget->setPalette(palette);
}

} // namespace

TSplashForm::TSplashForm(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    // The main window keeps the focus while this one comes and goes.
    setAttribute(Qt::WA_ShowWithoutActivating);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    LoadingLabel = Label("LoadingLabel", Panel1);
    MakeBold(LoadingLabel);
    SetTextColour(LoadingLabel, kNavy);
    // Takes 540 of the window's 568 pixels, which leaves 28 for the panel's margins and frame.
    LoadingLabel->setFixedWidth(540);
    Copyright = new ElidedLabel(QString(), Panel1);
    Copyright->setObjectName(QStringLiteral("Copyright"));
    ZOVHomeLinkLabel = Label("ZOVHomeLinkLabel", Panel1);
    const QString address = QString::fromUtf16(kMakerHomePageAddress);
    // One arg call fills both %1 places, the target and the visible text. Escaping keeps an
    // ampersand or a quote in the address from breaking the markup.
    ZOVHomeLinkLabel->setText(QStringLiteral("<a href=\"%1\" style=\"color:#000080; text-decoration:underline\">%1</a>")
                                  .arg(address.toHtmlEscaped()));
    ZOVHomeLinkLabel->setTextFormat(Qt::RichText);
    SetTextColour(ZOVHomeLinkLabel, kNavy);
    ZOVHomeLinkLabel->setCursor(Qt::PointingHandCursor);
    // The UTF-16 pointer belongs to the link string, so it is good only while this handler runs.
    connect(ZOVHomeLinkLabel, &QLabel::linkActivated, this, [](const QString& link) {
        OpenDocumentInShell(nullptr, reinterpret_cast<const char16_t*>(link.utf16()), 0);
    });
    StatusLabel = Label("StatusLabel", Panel1);
    MakeBold(StatusLabel);
    StatusLabel->setAlignment(Qt::AlignCenter);
    StatusLabel->setFixedSize(kStatusLabelSize);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ZOVHomeLinkLabel, 0, Qt::AlignLeft | Qt::AlignBottom);
    bottom->addStretch(1);
    bottom->addWidget(StatusLabel, 0, Qt::AlignBottom);
    auto* panel = new QVBoxLayout(Panel1);
    panel->addWidget(LoadingLabel);
    panel->addWidget(Copyright);
    panel->addStretch(1);
    panel->addLayout(bottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    for (QWidget* part : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(LoadingLabel),
                          static_cast<QWidget*>(Copyright), static_cast<QWidget*>(ZOVHomeLinkLabel),
                          static_cast<QWidget*>(StatusLabel)})
        part->installEventFilter(this);

    setFixedSize(kSplashClientSize);
    // The available geometry leaves out task bars and docks. For an area of 1920 by 1040 at the
    // origin, the centre is (959, 519) and the window's top left corner becomes (676, 471). With
    // no primary screen the placing is left to the window system.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), kSplashClientSize);
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

void TSplashForm::ShowAndPaint()
{
    show();
    // Until the window system has mapped the window, a repaint paints nothing.
    // Only the window system's events are taken: timers (the idle handler) and
    // sockets (a second start handing over its files) wait for the event loop,
    // since the start-up that called us is not over.
    if (!windowHandle() || !windowHandle()->isExposed()) {
        // The events taken here can lead to DestroySplash, so the object may be gone when
        // processEvents returns; the guarded pointer notices that before any member is used again.
        const QPointer<TSplashForm> self(this);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::X11ExcludeTimers);
        if (!self)
            return;
    }
    // Paints before returning, where update() would only post a request that waits for the event
    // loop.
    repaint();
}

bool TSplashForm::eventFilter(QObject* watched, QEvent* event)
{
    // A move that started a drag is swallowed. Moves without the left button go on to the child,
    // so the link still reacts to the pointer.
    if (event->type() == QEvent::MouseMove && FormMouseMove(static_cast<QMouseEvent*>(event)->buttons()))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TSplashForm::mouseMoveEvent(QMouseEvent* event)
{
    if (!FormMouseMove(event->buttons()))
        QWidget::mouseMoveEvent(event);
}

bool TSplashForm::FormMouseMove(Qt::MouseButtons buttons)
{
    if (!(buttons & Qt::LeftButton) || !windowHandle())
        return false;
    windowHandle()->startSystemMove();
    return true;
}

void CreateSplashForm()
{
    // The pointers are tested before the flag is read, so a call made before the settings exist
    // does nothing. An existing splash is kept as it is.
    if (splash || !prg || !prg->Interface || !(prg->Interface->Flags5 & interfaceclass::kFlags5SplashWindow))
        return;
    if (!splashCleanupRegistered) {
        qAddPostRoutine(DeleteLeftSplash);
        splashCleanupRegistered = true;
    }
    // Made without an owner widget, so the unique pointer alone deletes it.
    splash = std::make_unique<TSplashForm>();
    const QString title = ProductTitle();
    splash->LoadingLabel->setText(QStringLiteral("Loading %1...").arg(title));
    splash->setWindowTitle(title);
    splash->Copyright->setText(kCopyrightLine);
    SetStatusText(u"Loading...", 0);
    splash->ShowAndPaint();
}

TSplashForm* SplashFormWindow() { return splash.get(); }

// Does nothing without a splash or a text, so start-up steps can report whether or not the window
// was asked for. The text is copied, and the caller may reuse its buffer.
void ShowSplashStatusText(const char16_t* text)
{
    if (!splash || !text)
        return;
    splash->StatusLabel->setText(QString::fromUtf16(text));
    splash->ShowAndPaint();
}

// Harmless when no splash exists. The post routine then finds an empty pointer, and
// CreateSplashForm could make a new window.
void DestroySplash() { splash.reset(); }
