#pragma once
// What the presence pane tests share: a manager model that hands its follow-ups to the pane as the main
// window does and records every OP_AFK_STATUS it sends, a recording PresenceHost over it, and the
// loopback manager server with the sign-on data file (account 2002 has the rich model data).
#include "base/globals.h"
#include "base/objMsg.h"
#include "base/userPrefs.h"
#include "protocol/opcodes.h"
#include "servers/loopback.h"
#include "servers/mgrModelAnswers.h"
#include "servers/mgrSignOn.h"
#include "support/msgBytes.h"
#include "support/runUntil.h"
#include "support/threadCalls.h"
#include "ui/foundation/foundationResources.h"
#include "ui/foundation/theme.h"
#include "ui/models/mgrModel.h"
#include "ui/presence/myPresenceTab.h"
#include "ui/presence/presenceHost.h"
#include "ui/presence/presenceWidget.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QObject>
#include <QStringList>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using testsupport::runUntil;

// One OP_AFK_STATUS as it left the client.
struct SentStatus {
    uint64_t userId = 0;
    int online = -1;
    int mode = -1;
    QString text;
};

class PaneModel : public MgrModel {
public:
    PaneModel()
        : MgrModel(QStringLiteral("mgr.palvek.test"), QString::fromLatin1(kClientVersion), -1)
    {
        relay()->forwardTo<PaneModel>();
    }
    ~PaneModel() override
    {
        stop();
        QCoreApplication::sendPostedEvents(&m_context);
    }

    void postMsg(VThreadMsg* msg) override
    {
        testsupport::postCall(&m_context, [this, msg] {
            onThreadMsg(msg);
            deleteMsg(msg);
        });
    }
    void send(ObjMsg* msg) override
    {
        if (!msg)
            return;
        sent.append({ msg->opcode(), testsupport::payloadBytes(*msg) });
        if (msg->opcode() == OP_AFK_STATUS) {
            std::unique_ptr<ObjMsg> copy(testsupport::receivedMsg(OP_AFK_STATUS, testsupport::payloadBytes(*msg)));
            SentStatus s;
            uint8_t online = 0;
            uint8_t mode = 0;
            copy->readU64(s.userId);
            copy->readU8(online);
            copy->readU8(mode);
            s.online = online;
            s.mode = mode;
            s.text = copy->readString();
            statuses.append(s);
        }
        if (toServer) {
            MgrModel::send(msg);
            return;
        }
        msg->release();
    }
    void onManagerConnected() override { calls << QStringLiteral("onManagerConnected"); }
    void onAcctLogonInfo(const QString& account, uint8_t kind, const QString&) override
    {
        calls << QStringLiteral("onAcctLogonInfo %1 %2").arg(account).arg(kind);
    }
    void onLostServerConnection() override { calls << QStringLiteral("onLostServerConnection"); }
    void onLogonSuccess() override
    {
        calls << QStringLiteral("onLogonSuccess");
        ownAccountItem()->setUserId(userId());
        if (pane)
            pane->onLogonOK();
    }
    void onRoomList() override
    {
        MgrModel::onRoomList();
        calls << QStringLiteral("onRoomList");
        if (pane)
            pane->onRoomListChanged();
    }
    void onStatusMessagesChanged() override
    {
        calls << QStringLiteral("onStatusMessagesChanged");
        if (pane)
            pane->onStatusMessages();
    }
    void requestProfileImages(const QList<ImageRequest>& requests, int) override { imageRequests << requests; }
    void onBuddyListChanged() override
    {
        if (pane)
            pane->onBuddyListChanged();
    }
    void onBuddyStatus(uint64_t userId, uint8_t mode, uint8_t away, const QString& message, bool single) override
    {
        if (pane)
            pane->onBuddyPresenceChanged(userId, mode, away, message, single);
    }
    void onPresenceSearchResult(uint64_t userId, const QString& first, const QString& last, const QString& email,
        const QString& telephone, const QString& country, uint64_t value) override
    {
        if (pane)
            pane->onSearchForBuddyResult(userId, first, last, email, telephone, country, value != 0);
    }
    void onPresenceSearchDone(const QString& query) override
    {
        if (pane)
            pane->onSearchForBuddyFailed(query);
    }
    void onPictureChanged(uint64_t userId, const QByteArray&) override
    {
        if (pane)
            pane->onPictureChanged(userId);
    }
    void setOwnId(uint64_t id)
    {
        m_userId = id;
        ownAccountItem()->setUserId(id);
    }
    // The opcodes sent, in order, optionally only those of one opcode.
    QList<uint16_t> sentOpcodes() const
    {
        QList<uint16_t> out;
        for (const auto& s : sent)
            out << s.first;
        return out;
    }

    bool called(const QString& prefix) const
    {
        for (const QString& c : calls)
            if (c.startsWith(prefix))
                return true;
        return false;
    }
    void deliver(uint16_t opcode, const QByteArray& payload) { onMessage(testsupport::receivedMsg(opcode, payload)); }

    testsupport::CallTarget m_context;
    PresenceWidget* pane = nullptr;
    bool toServer = false;
    QStringList calls;
    QList<SentStatus> statuses;
    QList<QPair<uint16_t, QByteArray>> sent;
    QList<ImageRequest> imageRequests;
};

// The main window's settings dialog: it reports that it closed.
class FakeSettingsDialog : public QDialog {
    Q_OBJECT
signals:
    // As the real dialog's: it hides QDialog::done(int) on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    void done();
#pragma GCC diagnostic pop
};

// The main window as the pane sees it: every call and slot is recorded.
class RecordingPresenceHost : public QObject, public PresenceHost {
    Q_OBJECT
public:
    explicit RecordingPresenceHost(MgrModel& model)
        : m_model(model)
    {
    }

    MgrModel& model() override { return m_model; }
    QObject* object() override { return this; }
    void onOwnStatusChanged(const QString& image, const QString& text, int mode) override
    {
        trayCalls << QStringLiteral("%1|%2|%3").arg(image, text).arg(mode);
    }
    void toggleMaximized() override { calls << QStringLiteral("toggleMaximized"); }
    QColor themeColor() const override { return g_themeIsDark ? QColor(0x2B, 0x3A, 0x4A) : QColor(0xE8, 0xEE, 0xF4); }
    QDialog* settingsDialog() override { return dialog; }

    QStringList calls;
    QStringList trayCalls;
    QDialog* dialog = nullptr;

public slots:
    void trayExit() { calls << QStringLiteral("trayExit"); }
    void traySignOut() { calls << QStringLiteral("traySignOut"); }
    void onSettings() { calls << QStringLiteral("onSettings"); }
    void onAVSettings() { calls << QStringLiteral("onAVSettings"); }
    void onShowAbout() { calls << QStringLiteral("onShowAbout"); }
    void onUploadLogfiles() { calls << QStringLiteral("onUploadLogfiles"); }
    void onDocumentation() { calls << QStringLiteral("onDocumentation"); }
    void onTraining() { calls << QStringLiteral("onTraining"); }
    void onEmailSupport() { calls << QStringLiteral("onEmailSupport"); }
    void onPalvekPortal() { calls << QStringLiteral("onPalvekPortal"); }

private:
    MgrModel& m_model;
};

inline void clearPresenceSettings()
{
    PVQSettings settings;
    settings.remove(QStringLiteral("Settings"));
    settings.sync();
}

class PresenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initFoundationResources();
        clearPresenceSettings();
        savedHost = gIMServer;
        savedProduct = gFullProductName;
        savedVessra = gIsVessra;
        savedDark = g_themeIsDark;
        savedRoomsOnly = g_applyThemeToRoomsOnly;
        g_themeIsDark = false;
        g_applyThemeToRoomsOnly = false;
    }
    void TearDown() override
    {
        pane.reset();
        host.reset();
        model.reset();
        server.reset();
        gIMServer = savedHost;
        gFullProductName = savedProduct;
        gIsVessra = savedVessra;
        g_themeIsDark = savedDark;
        g_applyThemeToRoomsOnly = savedRoomsOnly;
        clearPresenceSettings();
    }

    // A pane over a model without a link; the own account is 2002.
    void makeOfflinePane()
    {
        model = std::make_unique<PaneModel>();
        model->ownAccountItem()->setUserId(2002);
        host = std::make_unique<RecordingPresenceHost>(*model);
        pane = std::make_unique<PresenceWidget>(*host);
        model->pane = pane.get();
    }

    void startServer()
    {
        ASSERT_TRUE(trust.isValid());
        trust.usePrivateMode();
        gIMServer = address.toString();
        QString error;
        server = startSignOnServer(trust, address, { 5228, 443 }, &error);
        ASSERT_TRUE(server) << error.toStdString();
    }

    // Builds the pane over a live model and signs on as the account.
    void signOn(const QString& email, const QString& password, bool reconnect = false)
    {
        if (!model) {
            model = std::make_unique<PaneModel>();
            model->toServer = true;
            host = std::make_unique<RecordingPresenceHost>(*model);
            pane = std::make_unique<PresenceWidget>(*host);
            model->pane = pane.get();
        }
        model->calls.clear();
        if (reconnect)
            model->onTimer(kReconnectTimerId); // the reconnect wait, driven
        else
            model->connectToMgr();
        ASSERT_TRUE(runUntil([&] { return model->called(QStringLiteral("onManagerConnected")); }));
        model->sendGetAcctLogonInfo(email);
        ASSERT_TRUE(runUntil([&] { return model->called(QStringLiteral("onAcctLogonInfo ") + email); }));
        model->sendLogonByEmail(
            email, password, uint8_t(MgrApi::kDefaultClientType), QStringLiteral("testhost"), model->hardwareToken());
        ASSERT_TRUE(runUntil([&] { return model->called(QStringLiteral("onRoomList")); }));
    }
    void signOnDev(bool reconnect = false)
    {
        signOn(QStringLiteral("dev@example.test"), QStringLiteral("tr0ub4dor"), reconnect);
    }

    LoopbackTrust trust;
    QHostAddress address = processLoopbackAddress(3);
    QString savedHost;
    QString savedProduct;
    bool savedVessra = false;
    bool savedDark = false;
    bool savedRoomsOnly = false;
    std::unique_ptr<FakeManagerServer> server;
    std::unique_ptr<PaneModel> model;
    std::unique_ptr<RecordingPresenceHost> host;
    std::unique_ptr<PresenceWidget> pane;
};
