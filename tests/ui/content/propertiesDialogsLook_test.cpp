// The timer and web-link properties dialogs at both scales, new and editing an item: saved as PNG files to
// look at, with every label and button text shown whole.
#include "base/globals.h"
#include "store/dbItem.h"
#include "store/jsonCollabItems.h"
#include "store/urlItem.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/content/timerProperties.h"
#include "ui/content/urlProperties.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/models/roomContent.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Each dialog is created on the heap, filled through its edits or through loadItem, and handed to
// lookAt, which lays it out, saves and checks its picture, and then dismisses it. A caller must
// not touch the pointer after that call. The lambda runs the whole sequence under each scale, so
// every dialog is built afresh at the scale it is checked in.
template<class Dialog> void lookAt(Dialog* dialog, const QString& name)
{
    QApplication::processEvents();
    const QImage shot = testsupport::savedPicture(dialog, name);
    ASSERT_FALSE(shot.isNull()) << name.toStdString();
    testsupport::expectTextsShown(dialog, shot);
    dialog->onCancel();
    // A deleteLater waits until control returns to an event loop, so pending deletions are flushed
    // here, before the next dialog is built.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(PropertiesDialogsLook, TimerAndLinkNewAndEditingAtBothScales)
{
    testsupport::runAtBothScales([] {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        auto* timer = new TimerProperties(Guid(), 0, TimerItem::kCentreArea, nullptr);
        timer->nameEdit()->setText(QStringLiteral("Break"));
        timer->durationEdit()->setText(QStringLiteral("15"));
        lookAt(timer, QStringLiteral("timerProperties.new"));

        TimerItem kept;
        kept.name = QStringLiteral("Quiz");
        kept.message = QStringLiteral("Pens down when it rings");
        kept.duration = 5;
        kept.displayArea = TimerItem::kLeftArea;
        const QByteArray timerBlob = kept.toDataBlob();
        Guid itemId;
        itemId.bytes[0] = 7;
        Guid dataId;
        dataId.bytes[0] = 8;
        const DBItem timerItem(itemId, 6001, Guid(), dataId, 0, kept.name, uint16_t(ItemTypeLeftTimer), 8, 0);
        auto* editing = new TimerProperties(Guid(), 0, TimerItem::kLeftArea, nullptr);
        // The item and the block share dataId and the left-timer type, so together they describe
        // one stored timer. The message and the duration of 5 reach the dialog through the blob.
        editing->loadItem(
            timerItem, DBData(dataId, uint16_t(ItemTypeLeftTimer), timerBlob.constData(), timerBlob.size()));
        lookAt(editing, QStringLiteral("timerProperties.editing"));

        auto* link = new UrlProperties(Guid(), 0, nullptr);
        link->nameEdit()->setText(QStringLiteral("Handbook"));
        link->addressEdit()->setText(QStringLiteral("https://example.org/handbook"));
        lookAt(link, QStringLiteral("urlProperties.new"));
    });
}

} // namespace
