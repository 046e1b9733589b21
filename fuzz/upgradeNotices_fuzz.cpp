// The stored update notices: the input's records (fuzzInput.h) are the files of the signed-on user's
// notice folder (one "upg_<n>.ini" each), which the main window's base reads when the sign-on succeeds;
// every notice not yet seen is then offered in its dialog, as the main window's "show upgrades" does, and
// the dialogs are closed again. The window's base is made once; the folder is emptied for every input.
#include "app/qClientManager.h"
#include "fuzzInput.h"
#include "guiInput.h"
#include "protocol/mgrApiTypes.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <cstdint>

namespace {

constexpr int kMaxFiles = 16;

class FuzzManagerWindow : public QClientManager {
public:
    FuzzManagerWindow()
        : QClientManager(qApp, QStringLiteral("127.81.0.9"), QString::fromLatin1(kClientVersion), -1)
    {
        m_userId = 2001;
    }
    void send(ObjMsg* msg) override
    {
        if (msg)
            msg->release();
    }
};

FuzzManagerWindow& window()
{
    static FuzzManagerWindow* made = [] {
        fuzzgui::application("upgradeNotices");
        return new FuzzManagerWindow;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    FuzzManagerWindow& w = window();
    const QString folder = w.upgradeNoticeDirectory();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    int n = 0;
    for (const QByteArray& record : fuzzinput::records(data, size)) {
        if (n == kMaxFiles)
            break;
        QFile file(folder + QStringLiteral("/upg_%1.ini").arg(n++));
        if (file.open(QIODevice::WriteOnly))
            file.write(record);
    }
    w.onLogonSuccess();
    for (int i = 0; i < w.upgradeCount(); ++i) {
        const UpgradeNotice* notice = w.upgradeAt(i);
        if (notice && !notice->seen)
            w.onUpgradeAvailable(notice->id, notice->first, notice->second, notice->version);
    }
    fuzzgui::settle();
    const QList<QPointer<VUpgradeAvailableDialog>> dialogs = w.upgradeDialogs();
    for (const QPointer<VUpgradeAvailableDialog>& dialog : dialogs)
        if (dialog)
            dialog->close();
    fuzzgui::settle();
    return 0;
}
