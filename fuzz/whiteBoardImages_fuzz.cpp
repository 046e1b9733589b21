// Feeds arbitrary bytes to a whiteboard as pictures and stored items reach it from outside: the bytes of a
// dropped or imported file, of a pasted picture, and an image annotation's stored body with its data
// block as the room sends them. The first byte picks the road; the rest is the input. A board that took
// the input must still hold only annotations that store and read back whole.
#include "fuzzInput.h"
#include "guiInput.h"
#include "protocol/roomApi.h"
#include "store/dbItem.h"
#include "ui/sharing/whiteBoard.h"
#include "ui/sharing/whiteBoardHost.h"
#include "ui/sharing/whiteBoardItem.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

// A room that keeps nothing it is sent, holds every permission and is the board's host.
class SilentRoom : public RoomApi, public WhiteBoardHost {
public:
    SilentRoom()
        : RoomApi(1000, 1, -1, 9)
    {
        QByteArray bytes(16, char(0xFF));
        setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
    }
    void send(ObjMsg* msg, SendFlag, SendStream) override { msg->release(); }
    void sendToServer(ObjMsg* msg) override { msg->release(); }
    void sendToVideoAnalytics(ObjMsg* msg) override { msg->release(); }
    RoomApi* boardRoom() override { return this; }
    QStandardItem* boardContentRow(const Guid&) override { return nullptr; }
    QStandardItem* boardUserRow(uint64_t) override { return nullptr; }
    bool boardIsBookmarked(const Guid&) override { return false; }
    void boardUpdateItemIcon(QStandardItem*, const Guid&) override { }
    void boardSetStartPageIcon(QStandardItem*) override { }
    bool boardCheckStorageLimit(int64_t, QWidget*) override { return true; }
};

Guid idOf(uint8_t b)
{
    Guid g;
    for (uint8_t& x : g.bytes)
        x = b;
    return g;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    fuzzgui::application("whiteBoardImages");
    static SilentRoom* room = new SilentRoom;
    static WhiteBoard* board = [] {
        auto* b = new WhiteBoard(room);
        b->resize(640, 480);
        b->setItemId(idOf(0x40));
        return b;
    }();
    static QTemporaryDir* dir = new QTemporaryDir;
    board->reset();
    board->setItemId(idOf(0x40));
    const QByteArray input(reinterpret_cast<const char*>(data + 1), int(size - 1));
    switch (data[0] % 3) {
    case 0:
        board->createImageItem(input, input.size(), QPoint(10, 10));
        break;
    case 1: {
        const QString path = dir->filePath(QStringLiteral("dropped"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(input);
            file.close();
        }
        board->importImageFile(path, QPointF(20, 20));
        break;
    }
    default: {
        // The body up to the first "|data|" marker, the image block after it.
        const int cut = input.indexOf("|data|");
        const QByteArray body = cut < 0 ? input : input.left(cut);
        const QByteArray bytes = cut < 0 ? QByteArray() : input.mid(cut + 6);
        DBSubItem sub(idOf(1), idOf(0x40), 1, 7, body.constData(), body.size(), idOf(2), bytes.size());
        board->loadSubItem(sub, false);
        DBData block(idOf(2), 2, bytes.constData(), bytes.size());
        board->onItemDataDownloaded(&block);
        break;
    }
    }
    for (WhiteBoardItem* item : board->annotationItems()) {
        const QByteArray again = RoomApi::annotationBlob(item->annotation());
        Annotation back;
        RoomApi::readAnnotationBody(reinterpret_cast<const uint8_t*>(again.constData()), again.size(), back);
        if (back.points.size() != item->annotation().points.size() || back.id != item->annotation().id)
            abort();
    }
    fuzzgui::settle(1);
    return 0;
}
