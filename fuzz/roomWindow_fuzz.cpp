// Feeds the room target's input (roomInput.h) to the room window of an entered room: each message goes
// through the room session, the room model and the room bridge (QClientRoom) into the window
// (RoomWidget): the people pane, the chat and its rendering, the content panes, pictures, toasts and
// dialogs. Building a window costs as much as a few dozen inputs, so one window serves a run of inputs
// and is built anew after kInputsPerWindow of them, or as soon as an input closed it (the main window
// deletes a closed room window: none is entered again). Every input enters the room again first (the
// room's admission empties the content, the people list is sent again) and closes what the last one left
// open. A fault that needs what earlier inputs left behind may therefore not come back from its input
// alone. Dialogs a handler runs modally are rejected at once, links are opened nowhere, and the peer
// link and media links stay off.
#include "base/globals.h"
#include "base/vthreadMsg.h"
#include "guiInput.h"
#include "roomInput.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The main window as the room sees it: neutral answers, nothing kept.
class FuzzHost : public RoomWindowHost {
public:
    void showEnterRoomError(QClientRoom*, const QString&, const QString&) override { }
    QWidget* openSettingsDialog() const override { return nullptr; }
    void showGeneralSettingsPage(bool) override { }
    void minimizeMainWindow() override { }
    QRect mainWindowGeometry() const override { return QRect(10, 20, 300, 600); }
    void onShowAbout() override { }
    void onDocumentation() override { }
    void onTraining() override { }
    void onEmailSupport() override { }
    void onUploadLogfiles() override { }
    void onPalvekPortal() override { }
    void onShowCustomizationSettings() override { }
    void onShowGeneralSettings() override { }
    void reportLostRoomConnection(QClientRoom*) override { }
    int countBreakoutRooms(QClientRoom*) const override { return 0; }
    void closeBreakoutRooms(QClientRoom*) override { }
    bool isQuitting() const override { return false; }
    void roomWindowClosing(QClientRoom*) override { }
    void forgetPendingBreakoutEntry(QClientRoom*) override { }
    void enableEnterRoomButton() override { }
    QString currentSessionKey() const override { return QStringLiteral("session-key"); }
    // The window is deleted at the end of the input, whatever it asked for.
    void postToMainWindow(VThreadMsg* msg) override { delete msg; }
    void roomWindowGone() override { }
};

// Opens nothing: links the room shows or a server sends end here.
class LinkSink : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl&) { }
};

constexpr int kInputsPerWindow = 200;

struct Shell {
    fuzzgui::SilentManager manager { fuzzroom::kLocalUser };
    FuzzHost host;
    LinkSink links;
    RoomWidget* room = nullptr;
    int inputs = 0;

    RoomWidget& window()
    {
        if (!room || inputs >= kInputsPerWindow || !room->isVisible()) {
            dropWindow();
            inputs = 0;
            room = new RoomWidget(2, &host, &manager, fuzzroom::kLocalUser, QStringLiteral("Own"), 1, -1);
            // Shown, so what the messages change is laid out and painted too.
            room->resize(900, 640);
            room->show();
        }
        ++inputs;
        room->closeOpenDialogs();
        fuzzroom::enterRoom(*room);
        // At once: the window's own reload waits 120 ms to gather requests.
        room->RoomModel::reloadContentTree();
        return *room;
    }
    void dropWindow()
    {
        delete room;
        room = nullptr;
        fuzzgui::settle(1);
    }
};

Shell& shell()
{
    static Shell* made = [] {
        fuzzgui::application("roomWindow");
        gAllowP2P = false;
        gAllowUDP = false;
        gFullProductName = QStringLiteral("Ostrel Palvek");
        auto* s = new Shell;
        for (const char* scheme : { "http", "https", "mailto", "file", "ftp" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &s->links, "open");
        return s;
    }();
    return *made;
}

} // namespace

// libFuzzer checks for leaks after every input that allocated more than it freed, with a scan of the whole
// heap that costs several times the input; the window and Qt's caches keep something of nearly every
// input, so four fifths of a run went to those scans. Leaks are looked for once, when the run ends (and
// by the replay of the seeds in the test build), unless the command line asks for -detect_leaks itself.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-detect_leaks=", 14) == 0)
            return 0;
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    static char noLeakChecks[] = "-detect_leaks=0";
    args.insert(args.begin() + 1, noLeakChecks);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > size_t(kMaxObjMsgBytes / 2))
        return 0;
    RoomWidget& room = shell().window();
    fuzzroom::forEachMessage(data, size, [&](ObjMsg* msg) { room.onMessage(msg); });
    fuzzgui::settle();
    return 0;
}

#include "roomWindow_fuzz.moc"
