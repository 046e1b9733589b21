// What the room window does when the main window's settings window saves or closes.
#include "ui/room/roomWidget.h"

#include "base/userPrefs.h"
#include "ui/chat/chatWidget.h"

void RoomWidget::applyChatDisplayOptions()
{
    const UserPrefs& prefs = userPrefs();
    if (m_chatPanel)
        m_chatPanel->setDisplayOptions(prefs.showChatTimes, prefs.times24HrFormat, prefs.dateDMYformat,
            prefs.nameOnEveryChatLine, prefs.chatAllOnOneLine);
    setQuestionTimeFormat();
}

void RoomWidget::onSettingsDlgClosed()
{
    UserPrefs prefs;
    prefs.load();
    setUserPrefs(prefs);
    if (prefs.sendEmailChoice == 0 || m_waitingInvitationText.isEmpty())
        return;
    const QString text = m_waitingInvitationText;
    m_waitingInvitationText.clear();
    sendGetInviteRolesAndOptions(0, text, QString(), resolveUiLanguage(), QString(), prefs.sendEmailChoice == 2);
}
