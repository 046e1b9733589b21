#pragma once
// The settings window under test: a manager model whose link is a list (every sent request is kept), a
// shell that hands it out, and a scripted page whose answers a test sets.
#include "base/globals.h"
#include "base/objMsg.h"
#include "base/userPrefs.h"
#include "protocol/opcodes.h"
#include "support/modalAnswerer.h"
#include "support/msgBytes.h"
#include "ui/foundation/baseDialog.h"
#include "ui/models/mgrModel.h"
#include "ui/settings/settings.h"
#include "ui/settings/settingsHost.h"
#include "ui/settings/settingsPageBase.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QPair>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <memory>

namespace settingstest {

class SettingsModel : public MgrModel {
public:
    SettingsModel()
        : MgrModel(QStringLiteral("mgr.palvek.test"), QString::fromLatin1(kClientVersion), -1)
    {
    }
    ~SettingsModel() override
    {
        stop();
        QCoreApplication::sendPostedEvents();
    }
    void postMsg(VThreadMsg* msg) override { deleteMsg(msg); }
    void send(ObjMsg* msg) override
    {
        if (!msg)
            return;
        sent.append({ msg->opcode(), testsupport::payloadBytes(*msg) });
        delete msg;
    }
    void checkAVrunState() override { ++avChecks; }
    using MgrApi::m_avState;
    QList<uint16_t> sentOpcodes() const
    {
        QList<uint16_t> ops;
        for (const auto& s : sent)
            ops << s.first;
        return ops;
    }
    // The received form of the last message of that opcode (null when none went out).
    std::unique_ptr<ObjMsg> lastSent(uint16_t opcode) const
    {
        for (int i = sent.size() - 1; i >= 0; --i)
            if (sent[i].first == opcode)
                return std::unique_ptr<ObjMsg>(testsupport::receivedMsg(opcode, sent[i].second));
        return nullptr;
    }

    QList<QPair<uint16_t, QByteArray>> sent;
    int avChecks = 0;
};

class TestSettingsHost : public SettingsHost {
public:
    explicit TestSettingsHost(MgrModel& model)
        : m_model(model)
    {
    }
    MgrModel& model() override { return m_model; }
    bool isShellShuttingDown() const override { return shuttingDown; }
    void chatLanguageChanged(const QString& code) override { chatLanguages << code; }
    void resetAudioEngine() override { ++audioResets; }
    uint32_t storedAvState() const override
    {
        const auto* own = dynamic_cast<const SettingsModel*>(&m_model);
        return own ? own->m_avState : SettingsHost::storedAvState();
    }
    void setStoredAvState(uint32_t state) override
    {
        if (auto* own = dynamic_cast<SettingsModel*>(&m_model))
            own->m_avState = state;
        else
            SettingsHost::setStoredAvState(state);
    }
    bool shuttingDown = false;
    int audioResets = 0;
    // The codes the hook was called with, in order.
    QStringList chatLanguages;

private:
    MgrModel& m_model;
};

// A page whose answers the test sets; a passing save reports itself as the option pages do.
class ScriptedPage : public SettingsPageBase {
public:
    explicit ScriptedPage(const QString& title) { setPageTitle(title); }
    bool hasChanges() override { return changes; }
    bool validate(QString& message) override
    {
        message.clear();
        return saveResult;
    }
    void loadData() override
    {
        ++loads;
        changes = false;
    }
    bool save() override
    {
        ++saves;
        if (!saveResult)
            return false;
        changes = false;
        if (reportsOptions)
            emit optionsSaved();
        return true;
    }

    bool changes = false;
    bool saveResult = true;
    bool reportsOptions = true;
    int loads = 0;
    int saves = 0;
};

inline void clearSettingsStore()
{
    PVQSettings settings;
    settings.remove(QStringLiteral("Settings"));
    settings.sync();
}

// Clicks the list row as a user does.
inline void clickRow(QListWidget* list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// The push button of the window with that text, or null.
inline QPushButton* buttonWithText(QWidget* window, const QString& text)
{
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

// Answers the next "save your changes?" question with a click on Yes or No; the question's text is kept.
inline ModalAnswerer* answerSaveQuestion(bool yes, QString* seenText = nullptr)
{
    return answerNextModal<VBasicDialog>([yes, seenText](VBasicDialog* d) {
        if (seenText) {
            for (QLabel* l : d->findChildren<QLabel*>())
                if (l->text().contains(QLatin1String("made changes")))
                    *seenText = l->text();
        }
        QPushButton* b = buttonWithText(d, yes ? QStringLiteral("Yes") : QStringLiteral("No"));
        if (b)
            QTest::mouseClick(b, Qt::LeftButton);
        else
            d->reject();
    });
}

} // namespace settingstest
