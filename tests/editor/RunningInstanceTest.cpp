// The hand-over of a second start to the running instance: the message on
// the wire, broken messages, and a receiver and sender in one process over a
// real local socket.

#include "editor/EditorTestSupport.h"

#include "editor/HandOverFrame.h"
#include "editor/MainFormServices.h"
#include "editor/RunningInstance.h"
#include "editor/TZOVEditorMessageWindow.h"
#include "editor/volatileclass.h"
#include "platform/FileNames.h"
#include "platform/LocalWindowName.h"
#include "support/ScopedVariable.h"

#include <QDir>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QByteArray HandOverBytes(const QStringList& arguments, const QString& folder = QStringLiteral("/f"))
{
    HandOverFrame frame;
    frame.arguments = arguments;
    frame.folder = folder;
    return frame.Encode();
}

QByteArray HandOverWord(uint32_t value)
{
    char word[4];
    qToLittleEndian(value, word);
    return QByteArray(word, 4);
}

// The main window as the hand-over meets it: it opens files and runs idle calls on request.
class HandOverForm : public MainFormServices {
public:
    QWidget* Window() override { return nullptr; }
    bool SplashShown() override { return false; }
    int ShowMessageBox(const char16_t*, const char16_t*, OlmTDInfo*, const char16_t*, uint32_t) override { return 0; }
    int AddNewFileTab(const char16_t* fileName, uint32_t) override
    {
        opened << QString::fromUtf16(fileName);
        return 0;
    }
    void RequestIdle() override { ++idleRequests; }

    QStringList opened;
    int idleRequests = 0;
};

class RunningInstanceTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        runtime_ = root_ / "runtime";
        std::filesystem::create_directories(runtime_);
        runtimeVariable_.emplace("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_.string()));
        MakeRoot();
        SetMainForm(&form_);
    }

    void TearDown() override
    {
        SetMainForm(nullptr);
        runtimeVariable_.reset();
        EditorTest::TearDown();
    }

    volatileclass& State() { return *prg->Volatile; }

    // Lets the receiver read until the queue holds count entries (bounded).
    bool WaitForQueued(uint32_t count)
    {
        return QTest::qWaitFor([&] { return State().CommandQueue.getCount() >= count; }, 5000);
    }

    QStringList Queued()
    {
        QStringList entries;
        for (uint32_t i = 0; i < State().CommandQueue.getCount(); ++i)
            entries << State().CommandQueue.getEntry(int(i))->getText().toQString();
        return entries;
    }

    std::unique_ptr<QLocalSocket> Connected()
    {
        std::unique_ptr<QLocalSocket> socket = FindLocalWindow(kMessageWindowClass);
        EXPECT_NE(socket, nullptr);
        return socket;
    }

    std::filesystem::path runtime_;
    std::optional<ScopedVariable> runtimeVariable_;
    HandOverForm form_;
};

} // namespace

TEST(HandOverFrameTest, MessagesComeBackAsSentWhateverTheirLengthAndBytes)
{
    const QString longLine(20000, QLatin1Char('x'));
    // What a name that is no UTF-8 decodes to.
    const QString latin1Name = platform::DecodeFileName("caf\xE9 \xE2\x82.html");
    const std::pair<QStringList, QString> cases[] = {
        {{}, QString()},
        {{QString()}, QStringLiteral("/")},
        {{QStringLiteral("a.html"), QStringLiteral("b c.html"), QStringLiteral("-b3")},
         QStringLiteral("/home/Jürgen/web site")},
        {{QStringLiteral("\"quoted\""), QStringLiteral("line\nfeed"), QStringLiteral("carriage\rreturn"), latin1Name,
          QString()},
         platform::DecodeFileName("/home/\xFF")},
        {{longLine}, QStringLiteral("/f")},
    };
    for (const auto& [arguments, folder] : cases) {
        const QByteArray bytes = HandOverBytes(arguments, folder);
        HandOverFrame frame;
        qsizetype used = 0;
        ASSERT_EQ(frame.Decode(bytes + HandOverBytes({QStringLiteral("next")}), used), HandOverFrame::Status::Complete);
        EXPECT_EQ(used, bytes.size());
        EXPECT_EQ(frame.message, HandOverFrame::kArgumentsMessage);
        EXPECT_EQ(frame.param, 0u);
        EXPECT_EQ(frame.arguments, arguments);
        EXPECT_EQ(frame.folder, folder);
    }
    // However it is split on the way, a message is whole only at its last byte.
    const QByteArray bytes = HandOverBytes({QStringLiteral("page.html")});
    for (qsizetype size = 0; size < bytes.size(); ++size) {
        HandOverFrame frame;
        qsizetype used = 0;
        EXPECT_EQ(frame.Decode(bytes.first(size), used), HandOverFrame::Status::Incomplete) << size;
    }
}

TEST(HandOverFrameTest, BrokenMessagesAreRefusedWithoutWaitingForTheLengthTheyClaim)
{
    const QByteArray header = QByteArray("ZOV1") + HandOverWord(HandOverFrame::kCommandLineMessage) + HandOverWord(0);
    const QByteArray cases[] = {
        QByteArray("GET"),                                      // another protocol: refused at once
        QByteArray("ZOV2") + HandOverBytes({QStringLiteral("a")}).sliced(4),
        header + HandOverWord(0xffffffffu),                     // a text of 4 GiB
        header + HandOverWord(HandOverFrame::kMaxFieldBytes + 1),
        header + HandOverWord(1) + "a" + HandOverWord(0x80000000u),   // a folder of 2 GiB
        // Arguments whose last one lacks its end, and more arguments than a command line can hold.
        QByteArray("ZOV1") + HandOverWord(HandOverFrame::kArgumentsMessage) + HandOverWord(0) + HandOverWord(3) +
            QByteArray("a\0b", 3) + HandOverWord(0),
        QByteArray("ZOV1") + HandOverWord(HandOverFrame::kArgumentsMessage) + HandOverWord(0) +
            HandOverWord(HandOverFrame::kMaxArguments + 1) + QByteArray(HandOverFrame::kMaxArguments + 1, '\0') +
            HandOverWord(0),
    };
    for (const QByteArray& bytes : cases) {
        HandOverFrame frame;
        qsizetype used = 0;
        EXPECT_EQ(frame.Decode(bytes, used), HandOverFrame::Status::Bad) << bytes.toHex().toStdString();
    }
    // Noise after a good start never reads past what arrived (the sanitizers watch).
    QRandomGenerator random(15);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = QByteArray("ZOV1");
        for (int i = int(random.bounded(40)); i > 0; --i)
            bytes += char(random.bounded(i % 3 ? 4 : 256));
        HandOverFrame frame;
        qsizetype used = 0;
        if (frame.Decode(bytes, used) == HandOverFrame::Status::Complete) {
            EXPECT_LE(used, bytes.size());
        }
    }
}

TEST_F(RunningInstanceTest, ASecondStartsLineArrivesWholeAndItsNamesAreFoundInItsFolder)
{
    EXPECT_EQ(FindLocalWindow(kMessageWindowClass), nullptr);
    EXPECT_FALSE(PostToRunningInstance(nullptr, {QStringLiteral("a.html")}));
    TZOVEditorMessageWindow receiver(nullptr);
    ASSERT_TRUE(receiver.Listening());

    // A hundred long relative names, over 20,000 characters in all.
    QStringList names;
    for (int i = 0; i < 100; ++i)
        names << QStringLiteral("%1-").arg(i, 3, 10, QLatin1Char('0')) + QString(196, QLatin1Char('n'));
    const QString line = names.join(QLatin1Char(' '));
    ASSERT_GT(line.size(), 20000);
    const std::filesystem::path sender = root_ / "sender folder";
    std::filesystem::create_directories(sender);
    const QString ownFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(sender.string())));
    const bool posted = PostToRunningInstance(Connected().get(), names);
    QDir::setCurrent(ownFolder);
    ASSERT_TRUE(posted);
    EXPECT_TRUE(PostToRunningInstance(Connected().get(), {}));

    ASSERT_TRUE(WaitForQueued(2));
    EXPECT_EQ(Queued(), (QStringList{line, QStringLiteral("-BringToFront")}));
    EXPECT_GT(form_.idleRequests, 0);
    State().ProcessCommands();
    ASSERT_EQ(form_.opened.size(), 100);
    EXPECT_EQ(form_.opened.back(), QString::fromStdString(sender.string()) + u'/' + names.back());

    // Once the program closes, second starts are no longer taken in.
    State().Closing = 1;
    EXPECT_TRUE(PostToRunningInstance(Connected().get(), {QStringLiteral("late.html")}));
    QTest::qWait(100);
    EXPECT_EQ(State().CommandQueue.getCount(), 0u);
}

TEST_F(RunningInstanceTest, MessagesFromSeveralConnectionsAreEachCollectedUntilWhole)
{
    TZOVEditorMessageWindow receiver(nullptr);
    const QByteArray slow = HandOverBytes({QStringLiteral("slow.html")});
    std::unique_ptr<QLocalSocket> first = Connected();
    first->write(slow.first(10));
    first->flush();
    // Connections that send nonsense or claim a huge message are dropped; the others go on.
    std::unique_ptr<QLocalSocket> garbage = Connected();
    garbage->write("GET / HTTP/1.0\r\n\r\n");
    std::unique_ptr<QLocalSocket> huge = Connected();
    huge->write(QByteArray("ZOV1") + HandOverWord(HandOverFrame::kCommandLineMessage) + HandOverWord(0) +
                HandOverWord(0xfffffff0u) + QByteArray(1000, 'x'));
    // The last message as a start of an older build sends it: the command line as one text.
    HandOverFrame older;
    older.message = HandOverFrame::kCommandLineMessage;
    older.commandLine = QStringLiteral("older.html \"with blank.html\"");
    older.folder = QStringLiteral("/f");
    std::unique_ptr<QLocalSocket> quick = Connected();
    quick->write(HandOverBytes({QStringLiteral("quick.html")}) + HandOverBytes({QStringLiteral("-PAUSE")}) +
                 older.Encode());
    for (QLocalSocket* socket : {garbage.get(), huge.get(), quick.get()})
        socket->flush();
    ASSERT_TRUE(WaitForQueued(3));
    first->write(slow.sliced(10));
    first->flush();
    ASSERT_TRUE(WaitForQueued(4));
    EXPECT_EQ(Queued(), (QStringList{QStringLiteral("quick.html"), QStringLiteral("-PAUSE"),
                                     QStringLiteral("older.html \"with blank.html\""), QStringLiteral("slow.html")}));
    State().ProcessCommands();
    State().ProcessCommands();
    EXPECT_EQ(form_.opened, (QStringList{QStringLiteral("/f/quick.html"), QStringLiteral("/f/older.html"),
                                         QStringLiteral("/f/with blank.html"), QStringLiteral("/f/slow.html")}));
    for (QLocalSocket* dropped : {garbage.get(), huge.get()})
        EXPECT_TRUE(QTest::qWaitFor([&] { return dropped->state() == QLocalSocket::UnconnectedState; }, 5000));
}

TEST_F(RunningInstanceTest, AStaleSocketIsReplacedAndALiveInstanceKeepsItsName)
{
    // What a crashed instance leaves behind: the socket file, and nobody listening.
    const QString name = LocalWindowName(kMessageWindowClass);
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(name.toUtf8().size()), sizeof address.sun_path);
    std::strcpy(address.sun_path, name.toUtf8().constData());
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);
    ASSERT_TRUE(std::filesystem::exists(name.toStdString()));
    EXPECT_EQ(FindLocalWindow(kMessageWindowClass), nullptr);

    auto primary = std::make_unique<TZOVEditorMessageWindow>(nullptr);
    EXPECT_TRUE(primary->Listening());
    // A second instance the user chose to run leaves the name with the first.
    TZOVEditorMessageWindow another(nullptr);
    EXPECT_FALSE(another.Listening());
    EXPECT_TRUE(primary->Listening());
    EXPECT_TRUE(PostToRunningInstance(Connected().get(), {QStringLiteral("a.html")}));
    ASSERT_TRUE(WaitForQueued(1));
    QTest::qWait(50);
    EXPECT_EQ(Queued(), QStringList{QStringLiteral("a.html")});

    // An instance that ends between the connection and the message: nothing was handed over.
    std::unique_ptr<QLocalSocket> late = Connected();
    primary.reset();
    EXPECT_FALSE(PostToRunningInstance(late.get(), {QString(100000, QLatin1Char('x'))}));
}
