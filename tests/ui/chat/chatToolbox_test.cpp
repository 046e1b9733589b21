// The chat language and dictation tool box.
#include "chatTestSupport.h"

#include "base/userPrefs.h"
#include "ui/chat/translateToolbox.h"
#include "ui/chat/vedit.h"
#include "ui/foundation/vProgressBar.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Checks the language, dictation and busy-indicator parts of the chat tool box. One plain test
// maps spoken language codes to chat codes; the others share a fixture that makes a panel, hands
// it an empty list and keeps a plain pointer to the panel's box. The tests call the tick handlers
// themselves instead of waiting for timers, so fifty seconds of countdown pass at once. Results
// are read back from the panel, the stored settings, the recorded room calls and the widgets.
TEST(ChatToolbox, ChatLanguageForSpokenCode)
{
    // The region decides the result for pt and zh, while en_US and de_DE lose theirs. Plain zh
    // comes from zh_CN; zh-cn comes from cn_MA.
    const struct {
        const char* spoken;
        const char* chat;
    } cases[] = {
        { "pt_BR", "pt-br" },
        { "pt_PT", "pt-pt" },
        { "zh_TW", "zh-CHT" },
        { "zh_HK", "zh-CHT" },
        { "cn_MA", "zh-cn" },
        { "en_US", "en" },
        { "de_DE", "de" },
        { "zh_CN", "zh" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(chatLanguageForSpokenCode(c.spoken), c.chat) << c.spoken;
}

class ChatToolboxTest : public ::testing::Test, public ChatPanelFixture {
protected:
    void SetUp() override
    {
        make()->onRecvList({}, true);
        box = panel->toolbox();
    }
    TranslateSendSideToolbox* box = nullptr;
};

TEST_F(ChatToolboxTest, DictationControlsBelongToTheBoxButNotToItsLayout)
{
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(box->languageButton()->text(), "EN");
    for (QWidget* w : std::initializer_list<QWidget*> { box->languageChooser(), box->recordButton(), box->sendButton(),
             box->progressBar(), box->countdownLabel(), box->processingLabel(), box->chattingInLabel() }) {
        EXPECT_EQ(w->parentWidget(), box);
        // indexOf gives -1 for a widget the layout does not manage, so being a child of the box is
        // not enough to pass as laid out.
        EXPECT_LT(box->layout()->indexOf(w), 0);
        EXPECT_TRUE(w->isHidden());
    }
    EXPECT_GE(box->layout()->indexOf(box->languageButton()), 0);
}

TEST_F(ChatToolboxTest, ChoosingALanguageSetsThePanelLanguagesAndTheSetting)
{
    box->languageNames = { { "pt_BR", "Portuguese (Brazil)" }, { "en_US", "English (US)" } };
    box->languageChooser()->addItems({ "English (US)", "Portuguese (Brazil)", "Klingon" });
    box->onLangChoice(1);
    EXPECT_EQ(panel->spokenLanguage, "pt_BR");
    EXPECT_EQ(panel->chatLanguage, "pt-br");
    EXPECT_EQ(panel->targetLanguage, "pt-br");
    PVQSettings settings;
    EXPECT_EQ(settings.value("Settings/SpokenLanguageCode").toString(), "pt_BR");

    // Index 2 is a name without an entry in languageNames. The choice then empties all three panel
    // languages, and contains() tells a stored empty code from a key that was never written.
    box->onLangChoice(2);
    EXPECT_EQ(panel->spokenLanguage, "");
    EXPECT_EQ(panel->chatLanguage, "");
    EXPECT_EQ(panel->targetLanguage, "");
    PVQSettings after;
    EXPECT_TRUE(after.contains("Settings/SpokenLanguageCode"));
    EXPECT_EQ(after.value("Settings/SpokenLanguageCode").toString(), "");
}

TEST_F(ChatToolboxTest, TheLanguageButtonOpensTheTranslationSettings)
{
    QTest::mouseClick(box->languageButton(), Qt::LeftButton);
    EXPECT_EQ(room.calls, (QStringList { "unclearNotify25 false", "showTranslationServicesSettings" }));
}

TEST_F(ChatToolboxTest, TheCountdownStopsTheRecordingOnTheFiftiethTick)
{
    QSignalSpy record(panel.get(), &ChatWidget::autoRecordSignal);
    box->onDictation();
    ASSERT_TRUE(panel->isDictating());
    EXPECT_EQ(box->recordButton()->text(), "Stop Recording");
    EXPECT_TRUE(box->recordButton()->isChecked());
    EXPECT_TRUE(box->recordTimer()->isActive());
    EXPECT_EQ(box->recordTimer()->interval(), 1000); // one second
    EXPECT_EQ(box->countdownLabel()->text(), "50");
    // From 50, these 49 calls bring the label to 1 with dictation still on; the single call after
    // the loop is the fiftieth and stops it.
    for (int tick = 1; tick < kDictationSeconds; ++tick)
        box->onRecordTimer();
    EXPECT_TRUE(panel->isDictating());
    EXPECT_EQ(box->countdownLabel()->text(), "1");
    box->onRecordTimer();
    EXPECT_FALSE(panel->isDictating());
    EXPECT_EQ(box->recordButton()->text(), "Record");
    EXPECT_FALSE(box->recordButton()->isChecked());
    EXPECT_FALSE(box->recordTimer()->isActive());
    ASSERT_EQ(record.count(), 2);
    EXPECT_TRUE(record[0][0].toBool());
    EXPECT_FALSE(record[1][0].toBool());
}

TEST_F(ChatToolboxTest, SendShowsOnlyForDictatedTextThatIsNotBlank)
{
    panel->appendToInput("   ");
    panel->onDictationResult(true);
    EXPECT_TRUE(box->sendButton()->isHidden());

    panel->input()->clear();
    panel->appendToInput("dictated words");
    panel->onDictationResult(true);
    EXPECT_FALSE(box->sendButton()->isHidden());
    box->onSendText();
    EXPECT_TRUE(box->sendButton()->isHidden());
    ASSERT_EQ(sentWith(OP_CHAT_LINE).size(), 1u);
    EXPECT_EQ(sentWith(OP_CHAT_LINE)[0].line().m_text, "dictated words");

    panel->onDictationResult(false);
    EXPECT_EQ(box->processingLabel()->text(), "Error: Speech not\nrecognized");
}

TEST_F(ChatToolboxTest, TheBusyAngleRunsRoundInFifteenDegreeSteps)
{
    QList<double> angles;
    // 24 steps of 15 make 360, so index 23 holds 360 and not 0, and index 24 starts again at 15.
    // The comparing loop ends before that jump.
    for (int i = 0; i < 25; ++i) {
        box->onWaitTimer();
        angles << box->angle();
    }
    EXPECT_EQ(angles.first(), 15.0);
    EXPECT_EQ(angles.at(23), 360.0);
    EXPECT_EQ(angles.at(24), 15.0);
    for (int i = 1; i < 24; ++i)
        EXPECT_EQ(angles.at(i), angles.at(i - 1) + 15.0);
}

} // namespace
