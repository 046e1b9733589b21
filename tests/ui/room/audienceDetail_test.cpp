#include "ui/room/audienceDetailDialog.h"

#include "base/objMsg.h"
#include "engine/vEngine.h"
#include "protocol/opcodes.h"
#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "support/msgBytes.h"
#include "support/qtPrinters.h"
#include "support/recordingRoomApi.h"
#include "support/scaledRuns.h"
#include "support/testSession.h"
#include "tests/ui/models/sessionRoomModel.h"
#include "ui/foundation/foundationResources.h"
#include "ui/models/roomModel.h"
#include "ui/room/audienceDetailView.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using roomtest::SessionRoomModel;

namespace {

constexpr uint64_t kOwn = 3001;

struct Guest {
    uint64_t id;
    QString name;
    int role;
};

QByteArray guests(const QList<Guest>& list)
{
    PayloadWriter w;
    w.u32(uint32_t(list.size()));
    for (const Guest& g : list) {
        w.u64(g.id).str(g.name).str(QString()).u64(0).u8(14).str(QStringLiteral("12.13.0.0749"));
        w.str(QStringLiteral("en")).str(QStringLiteral("Europe/Oslo")).u8(uint8_t(g.role)).u8(0);
    }
    return w;
}

// One rating and one received-audio sample per user.
QByteArray health(const QList<QPair<uint64_t, int32_t>>& audio)
{
    PayloadWriter w;
    w.u8(1).u32(uint32_t(audio.size()));
    for (const auto& a : audio)
        w.u64(a.first).u8(4);
    w.u32(uint32_t(audio.size()));
    for (const auto& a : audio)
        w.u64(a.first).u32(2).u16(1012).u32(uint32_t(a.second)).u16(1002).u32(3);
    return w;
}

QString readPage(const QString& path, QByteArray* raw = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    if (raw)
        *raw = bytes;
    return QString::fromUtf8(bytes);
}

class AudienceDetailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initFoundationResources();
        room = new SessionRoomModel(&session, kOwn);
        room->grant({ RoomPermission::People, RoomPermission::ViewProfile });
        room->receive(OP_ES_ROOM_ADD_USER,
            guests({ { kOwn, QStringLiteral("carl"), 1 }, { 2, QStringLiteral("Bob"), 0 },
                { 3, QStringLiteral("alice"), 3 }, { 4, QStringLiteral("<b>Tom & Jerry\"</b>"), 3 } }));
        room->receive(OP_ROOM_USERS_HEALTH, health({ { kOwn, 250000 }, { 2, 3750000 }, { 3, 30000 }, { 4, 0 } }));
    }
    void TearDown() override
    {
        delete dialog;
        room->shutdownEngine();
        room->release();
    }
    AudienceDetailDialog* open(const QString& name = QStringLiteral("Weekly"))
    {
        dialog = new AudienceDetailDialog(room, name);
        return dialog;
    }
    QStringList column(int c) const
    {
        QStringList out;
        const QSortFilterProxyModel* proxy = dialog->view()->proxy();
        for (int r = 0; r < proxy->rowCount(); ++r)
            out << proxy->index(r, c).data().toString();
        return out;
    }
    QString save()
    {
        const QString path = dir.filePath(QStringLiteral("page.html"));
        QFile::remove(path);
        dialog->writeHtml(path);
        return readPage(path);
    }
    // Right-clicks a cell (or the empty area below the rows) and answers a menu that opens.
    bool rightClick(const QPoint& pos, bool chooseProfile)
    {
        bool menuShown = false;
        ModalAnswerer answerer([] { return ModalAnswerer::findTopLevel<QMenu>(false); },
            [&](QWidget* w) {
                menuShown = true;
                auto* menu = static_cast<QMenu*>(w);
                if (chooseProfile) {
                    menu->setActiveAction(dialog->view()->viewProfileAction());
                    QTest::keyClick(menu, Qt::Key_Return);
                } else {
                    QTest::keyClick(menu, Qt::Key_Escape);
                }
            });
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos);
        QCoreApplication::sendEvent(dialog->view()->viewport(), &event);
        return menuShown;
    }

    TestSession session;
    SessionRoomModel* room = nullptr;
    AudienceDetailDialog* dialog = nullptr;
    QTemporaryDir dir;
};

TEST_F(AudienceDetailTest, SortsByTheSortKeys)
{
    open();
    AudienceDetailView* view = dialog->view();
    EXPECT_EQ(view->horizontalHeader()->sortIndicatorSection(), 0);
    EXPECT_EQ(column(PeopleName),
        (QStringList { QStringLiteral("<b>Tom & Jerry\"</b>"), QStringLiteral("alice"), QStringLiteral("Bob"),
            QStringLiteral("carl") }));
    view->sortByColumn(PeopleAudioRecv, Qt::AscendingOrder);
    EXPECT_EQ(column(PeopleAudioRecv),
        (QStringList { QStringLiteral("0 Kbps"), QStringLiteral("8 Kbps"), QStringLiteral("66 Kbps"),
            QStringLiteral("1.0 Mbps") }));
    view->sortByColumn(PeopleName, Qt::DescendingOrder);
    EXPECT_EQ(column(PeopleName).first(), QStringLiteral("carl"));
}

TEST_F(AudienceDetailTest, MetricsAndCodecsColumns)
{
    room->grant({ RoomPermission::People, RoomPermission::ViewProfile, RoomPermission::CodecColumn });
    open();
    AudienceDetailView* view = dialog->view();
    for (int c = PeopleTcpResets; c <= PeopleCodecs; ++c)
        EXPECT_TRUE(view->isColumnHidden(c)) << c;
    dialog->metricsBox()->click();
    for (int c = PeopleTcpResets; c <= PeopleCodecs; ++c)
        EXPECT_FALSE(view->isColumnHidden(c)) << c;
    const QString withMetrics = save();
    EXPECT_TRUE(withMetrics.contains(QStringLiteral("<th>TCP resets</th>")));
    EXPECT_TRUE(withMetrics.contains(QStringLiteral("<th>Codecs</th>")));
    EXPECT_TRUE(withMetrics.contains(QStringLiteral("<td> 1.0 Mbps</td>")));
    dialog->metricsBox()->click();
    dialog->applyPermissions();
    EXPECT_FALSE(view->isColumnHidden(PeopleCodecs)); // by the permission alone
    EXPECT_TRUE(view->isColumnHidden(PeopleTcpResets));
    const QString page = save();
    EXPECT_FALSE(page.contains(QStringLiteral("Codecs")));
    EXPECT_FALSE(page.contains(QStringLiteral("TCP resets")));
    EXPECT_FALSE(page.contains(QStringLiteral("Mbps")));
    EXPECT_TRUE(page.contains(QStringLiteral("<th>Proxy Ping</th><th>Room Ping</th>")));
    // Without permission 92 the codecs stay hidden even with the metrics shown.
    room->grant({ RoomPermission::People });
    dialog->applyPermissions();
    dialog->metricsBox()->click();
    EXPECT_TRUE(view->isColumnHidden(PeopleCodecs));
    EXPECT_FALSE(view->isColumnHidden(PeopleTcpResets));
}

TEST_F(AudienceDetailTest, HandAndVoteColumnsOnlyWhenThereAreAny)
{
    open();
    QByteArray raw;
    const QString path = dir.filePath(QStringLiteral("first.html"));
    dialog->writeHtml(path);
    const QString page = readPage(path, &raw);
    EXPECT_TRUE(raw.startsWith("\xEF\xBB\xBF<html><head>\r\n<title>Audience details - Weekly    "));
    EXPECT_TRUE(page.contains(QStringLiteral("<p>\r\n<table CELLPADDING=4 style=\"text-align:center\"; >\r\n"
                                             "<th align=\"left\">Name</th><th>Network</th><th>Client</th>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<th>Hand</th>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<th>Yes/No</th>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<th>Role</th>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<td>4 bars</td>")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</tr>\n</table><p>\r\n</body></html>\r\n")));
    room->receive(OP_HAND_UP, PayloadWriter().u64(2));
    room->receive(OP_YES_NO, PayloadWriter().guid(Guid()).u64(3).u16(0).u8(1));
    const QString second = save();
    EXPECT_TRUE(
        second.contains(QStringLiteral("<th align=\"left\">Name</th><th>Hand</th><th>Yes/No</th><th>Network</th>")));
    EXPECT_TRUE(
        second.contains(QStringLiteral("<td style=\"text-align:left;\"> alice</td><td> Down</td><td> Yes</td>")));
    EXPECT_TRUE(second.contains(QStringLiteral("<td style=\"text-align:left;\"> Bob</td><td> Up</td><td>  </td>")));
}

TEST_F(AudienceDetailTest, EventModeWritesUnspecifiedAsPresenter)
{
    open();
    room->setEventMode(true);
    dialog->setEventColumnVisible(true);
    EXPECT_FALSE(dialog->view()->isColumnHidden(PeopleRole));
    const QString page = save();
    EXPECT_TRUE(page.contains(QStringLiteral("<th align=\"left\">Name</th><th>Role</th><th>Network</th>")));
    EXPECT_TRUE(page.contains(QStringLiteral("> Bob</td><td> Presenter</td>")));
    EXPECT_TRUE(page.contains(QStringLiteral("> alice</td><td> Participant</td>")));
    dialog->setEventColumnVisible(false);
    EXPECT_TRUE(dialog->view()->isColumnHidden(PeopleRole));
}

TEST_F(AudienceDetailTest, TextsFromTheRoomAreEscaped)
{
    open(QStringLiteral("R&D <2>"));
    const QString page = save();
    EXPECT_TRUE(page.contains(QStringLiteral("> &lt;b&gt;Tom &amp; Jerry&quot;&lt;/b&gt;</td>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>Audience details - R&amp;D &lt;2&gt;    ")));
    EXPECT_FALSE(page.contains(QStringLiteral("<b>")));
}

TEST_F(AudienceDetailTest, TheSaveDialogProposesASafeNameAndWritesThePage)
{
    open(QStringLiteral("Q&A: plan/2"));
    dialog->saveButton()->click();
    QtSaveAsDialog* chooser = dialog->saveDialog();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->defaultSuffix(), QStringLiteral("html"));
    EXPECT_EQ(chooser->nameFilters(), QStringList { QStringLiteral("Html Files (*.html)") });
    EXPECT_EQ(
        QFileInfo(chooser->selectedFiles().value(0)).fileName(), QStringLiteral("AudienceDetail_Q&A_ plan_2.html"));
    const QString path = dir.filePath(QStringLiteral("saved.html"));
    chooser->setDirectory(dir.path());
    chooser->selectFile(path);
    static_cast<QDialog*>(chooser)->accept();
    EXPECT_TRUE(readPage(path).contains(QStringLiteral("<title>Audience details - Q&amp;A: plan/2")));
    // The next Save replaces the chooser.
    dialog->saveButton()->click();
    EXPECT_NE(dialog->saveDialog(), nullptr);
    dialog->saveDialog()->reject();
    // An empty path or a folder writes nothing.
    dialog->writeHtml(QString());
    dialog->writeHtml(dir.path());
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST_F(AudienceDetailTest, TheMenuNeedsARowAndPermission35)
{
    open();
    AudienceDetailView* view = dialog->view();
    const QModelIndex bob = view->proxy()->index(2, PeopleName);
    ASSERT_EQ(bob.data().toString(), QStringLiteral("Bob"));
    const QPoint onBob = view->visualRect(bob).center();
    EXPECT_TRUE(rightClick(onBob, true));
    EXPECT_EQ(room->profiles, QList<uint64_t> { 2 });
    EXPECT_FALSE(rightClick(QPoint(5, view->viewport()->height() - 2), true)); // below the rows
    room->grant({ RoomPermission::People });
    EXPECT_FALSE(rightClick(onBob, true));
    EXPECT_EQ(room->profiles.size(), 1);
}

TEST_F(AudienceDetailTest, ClosingOnlyHides)
{
    open();
    EXPECT_TRUE(dialog->isVisible());
    // At least the window's size, scaled (and never below the frame's minimum).
    const double factor = dialog->scaleFactor();
    EXPECT_GE(dialog->width(), int(750 * factor));
    EXPECT_GE(dialog->height(), int(240 * factor));
    EXPECT_LT(dialog->width(), int(750 * factor) + 10);
    EXPECT_FALSE(dialog->metricsBox()->isChecked());
    QPointer<AudienceDetailDialog> kept(dialog);
    dialog->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(dialog->isVisible());
    dialog->setRoomName(QStringLiteral("Renamed"));
    dialog->show();
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(AudienceDetailTest, LooksRightAtBothScales)
{
    testsupport::runAtBothScales([this] {
        room->grant({ RoomPermission::People, RoomPermission::ViewProfile, RoomPermission::CodecColumn });
        room->receive(OP_HAND_UP, PayloadWriter().u64(2));
        room->receive(OP_MIC_ON, PayloadWriter().u64(3));
        room->receive(OP_BLOCK_PRIVATE_CHAT, PayloadWriter().u64(4).u8(1));
        open(QStringLiteral("Weekly planning"));
        const double factor = testsupport::scaledChildDpi() / 96.0;
        EXPECT_EQ(dialog->width(), int(750 * factor));
        if (factor > 1) {
            EXPECT_EQ(dialog->saveButton()->iconSize(), QSize(24, 24));
        }
        ASSERT_FALSE(testsupport::saveGrab(dialog, QStringLiteral("AudienceDetail.metricsOff")).isEmpty());
        dialog->metricsBox()->click();
        dialog->resize(1400, dialog->height());
        ASSERT_FALSE(testsupport::saveGrab(dialog, QStringLiteral("AudienceDetail.metricsOn")).isEmpty());
        const QString page = testsupport::artifactDir() + QStringLiteral("/AudienceDetail.page.html");
        dialog->writeHtml(page);
    });
}

} // namespace
