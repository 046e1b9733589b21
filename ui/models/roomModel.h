#pragma once
// The application-side model of one room session: it turns the room protocol's participant and
// content callbacks into the item models that the room window and its panels show. The room bridge
// derives from it, and the room window from the bridge. GUI thread only.
//
// Each area (people, content, and those added later) is a class of its own that works on the room
// protocol and reports through RoomModelNotify; this class owns the areas, forwards the protocol's
// callbacks to them and offers their operations under its own names. Its notifications are virtual
// with empty defaults (reloadContentTree, currentStageContentId and delaySetItem excepted) so that the
// bridge and the window override them.
#include "base/userPrefs.h"
#include "engine/vClientRoom.h"
#include "protocol/roomHealth.h"
#include "store/chatRecords.h"
#include "ui/models/roomBreakouts.h"
#include "ui/models/roomContent.h"
#include "ui/models/roomModelNotify.h"
#include "ui/models/roomOptions.h"
#include "ui/models/roomPeople.h"
#include "ui/models/roomQuestions.h"

#include <QPixmap>
#include <cstdint>
#include <memory>

class VClientManager;

class RoomModel : public VClientRoom, public RoomModelNotify {
public:
    // The manager session is not owned. With the cache flag set and a negative first value the room's
    // content goes to the disk cache; room windows pass the room sequence number first.
    RoomModel(VClientManager* manager, uint64_t ownUserId, bool cacheFlag, int roomNumber, int spareValue);
    ~RoomModel() override;

    uint64_t ownUserId() const { return m_ownUserId; }
    bool usesDiskCache() const { return m_useDiskCache; }
    const UserPrefs& userPrefs() const { return m_prefs; }

    // ---- The areas and their models ----
    RoomPeople& people() { return *m_people; }
    RoomContent& content() { return *m_content; }
    VStandardItemModel* peopleModel() const { return m_people->model(); }
    VStandardItemModel* contentModel() const { return m_content->model(); }

    // ---- Own notifications (in slot order) ----
    void reloadContentTree() override;
    void requestThumbnails() override { }
    void onPollStateChanged(int vote) override { }
    Guid currentStageContentId() override { return Guid(); }
    void showUserProfile(uint64_t userId) override { }
    void onQuestionAdded(QStandardItem* question, QStandardItem* answer, bool notify) override { }
    void onQuestionRemoved() override { }
    void refreshContentTree() override { }
    void refreshContentTreeItems() override { }
    void onProfileItemDeleted(const Guid& itemId) override { }
    void onSurveyItemDeleted(const Guid& itemId) override { }
    void onTimerItemDeleted(const Guid& itemId) override { }
    void onContentItemRemoved(const Guid& itemId) override { }
    void onBreakoutNotice() override { }
    void restoreSpeaker() override { }
    // A board or picture item drawn, with its picture and the sub-items at hand, into an image file whose
    // suffix names the format; false when none was written (a room without boards writes none).
    virtual bool saveBoardImage(const DBItem& item, const QString& path)
    {
        Q_UNUSED(item);
        Q_UNUSED(path);
        return false;
    }
    // The session layer's notifications that the areas raise.
    void onHandsUpChanged() override { }
    void onPollResult(int yesCount, int noCount, int people) override { }
    void onParticipantPermissionsChanged() override { }
    void applyPermissions() override { }
    // Makes the item current at once (announced, flag 0); the room window does it after a delay.
    void delaySetItem(const Guid& itemId) override;

    // ---- Protocol callbacks: people ----
    void addUser(uint64_t userId, const QString& name, const QString& email, int platform, const QString& version,
        const QString& language, const QString& timeZone, int role, uint8_t permissionCount,
        const uint8_t* permissionBytes, int clientType) override;
    bool removeUser(uint64_t userId) override;
    UserRecord* setUserClientType(uint64_t userId, int clientType) override;
    void onUserCodecs(uint64_t userId, const QList<uint16_t>& codecs) override;
    void onTaskListSync(const Guid& stepId) override { }

    // ---- Options, roles, states and health (people area) ----
    void onOverridePermissionChanged(uint64_t userId, RoomPermission permission, int state) override;
    void onMeetingRoleChanged(uint64_t userId, int role) override;
    void onChangeParticipantPermissions(int count, const uint8_t* mask, const uint8_t* values) override;
    void onHandUp(uint64_t userId) override;
    void onHandDown(uint64_t userId) override;
    void onHandDownAll() override;
    void onUserAwayInRoom(uint64_t userId, bool away) override;
    void onBlockPrivateChat(uint64_t userId, bool block) override;
    void onMicOnOff(uint64_t userId, bool on) override;
    // The session passes each to the participant's video tile first.
    void onSpeakingStarted(uint64_t userId) override;
    void onSpeakingStopped(uint64_t userId) override;
    void onYesNo(uint64_t senderId, uint8_t answer) override;
    void onRoomUsersHealth(const QList<UserHealth>& health) override;

    // Room options (the count comes from the own permission byte count when they are created).
    void initRoomOptions();
    void setRoomOption(RoomPermission id, bool on);
    bool isRoomOptionSet(RoomPermission id) const { return m_options.isSet(int(id)); }
    // What the room window sends back with OP_CHANGE_PARTICIPANT_PERMISSIONS (null arrays while none).
    uint8_t roomOptionCount() const { return m_options.count(); }
    const uint8_t* roomOptionMask() const { return m_options.mask(); }
    const uint8_t* roomOptionValues() const { return m_options.values(); }
    void updateUserMicStatus(QStandardItem* micItem, uint64_t userId)
    {
        m_people->updateUserMicStatus(micItem, userId);
    }
    bool eventMode() const { return m_people->eventMode(); }
    void setEventMode(bool on) { m_people->setEventMode(on); }
    QStandardItemModel* handsUpModel() const { return m_people->handsUpModel(); }
    void setHandRaised(uint64_t userId, bool raised) { m_people->setHandRaised(userId, raised); }
    void sendAllHandsDown() { m_people->sendAllHandsDown(); }
    int handsUpCount() const { return m_people->handsUpCount(); }
    QStandardItem* findHandUpItem(uint64_t userId) const { return m_people->findHandUpItem(userId); }
    QString lastHandUpName() const { return m_people->lastHandUpName(); }
    uint64_t lastHandUpUserId() const { return m_people->lastHandUpUserId(); }
    void setUserVideoState(uint64_t userId, int stream, bool on) { m_people->setUserVideoState(userId, stream, on); }
    void expireTalkers() { m_people->expireTalkers(); }
    void countPollVotes() { m_people->countPollVotes(); }
    void resetPoll() { m_people->resetPoll(); }
    int pollYesCount() const { return m_people->yesCount(); }
    int pollNoCount() const { return m_people->noCount(); }

    // ---- Protocol callbacks: content ----
    void onItemReady(const Guid& itemId, const QList<DBSubItem*>& subItems) override;
    void onDataDownloaded(DBData* data) override;
    void onAddContentItem(const DBItem& item) override;
    void onContentTreeChanged() override;
    void onItemRemoved(const Guid& itemId) override;
    void onItemModified(const DBItem& item, bool refresh) override;
    void onContentTreeReset(bool treeFollows) override;

    // ---- People operations ----
    void createAudienceModel() { m_people->createAudienceModel(); }
    void renameUser(uint64_t userId, const QString& name) { m_people->renameUser(userId, name); }
    QStandardItem* findUserItem(uint64_t userId) const { return m_people->findUserItem(userId); }
    int findUserRow(uint64_t userId) const { return m_people->findUserRow(userId); }
    static uint64_t itemUserId(const QStandardItem* item);
    static QString itemEmail(const QStandardItem* item);
    static unsigned itemPlatform(const QStandardItem* item);
    static QString itemText(const QStandardItem* item);
    QStandardItem* peopleItemAt(const QModelIndex& index) const { return m_people->peopleItemAt(index); }
    QPixmap userPicture(uint64_t userId) const { return m_people->userPicture(userId); }
    QPixmap userFullPicture(uint64_t userId) const { return m_people->userFullPicture(userId); }
    void setUserPicture(uint64_t userId, const QByteArray& bytes) { m_people->setUserPicture(userId, bytes); }
    bool showFaces() const { return m_people->showFaces(); }
    void setShowFaces(bool on) { m_people->setShowFaces(on); }
    void updateRoomModelTheme(bool dark) { m_people->updateRoomModelTheme(dark); }
    void updateRoomModelScaling(double factor) { m_people->updateRoomModelScaling(factor); }

    // ---- Content operations ----
    // Role 279 of a content row; the default item type without a row.
    static unsigned contentItemType(const QStandardItem* item);
    // Whether the item lies anywhere below the parent (the whole tree without one).
    bool contentTreeContains(const QStandardItem* parent, const QStandardItem* item) const;
    QStandardItem* findContentItem(const Guid& itemId) const { return m_content->findContentItem(itemId); }
    QStandardItem* findContentItemByDataId(const Guid& dataId) const
    {
        return m_content->findContentItemByDataId(dataId);
    }
    bool hasContentItem(const Guid& itemId) const { return m_content->hasContentItem(itemId); }
    void collectChildContentIds(const QStandardItem* row, QList<Guid>& ids, bool recursive) const
    {
        m_content->collectChildContentIds(row, ids, recursive);
    }
    void collectDescendantContentIds(const QStandardItem* row, QList<Guid>& ids) const
    {
        m_content->collectDescendantContentIds(row, ids);
    }
    void refreshContentItemIcon(const Guid& itemId) { m_content->refreshContentItemIcon(itemId); }
    void deleteContentItem(const Guid& itemId, int type, bool deleteRecording)
    {
        m_content->deleteContentItem(itemId, type, deleteRecording);
    }
    void setContentSnapshotPending(bool on) { m_content->setSnapshotPending(on); }

    // ---- Questions (area, protocol callbacks and operations) ----
    RoomQuestions& questions() { return *m_questions; }
    QStandardItemModel* questionsModel() const { return m_questions->model(); }
    void onQuestionAdd(QuestionRecord* record, int live) override;
    void onQuestionDel(const Guid& questionId) override;
    void onQuestionDelAll() override;
    void onQuestionMeToo(const Guid& questionId, uint32_t count) override;
    void findQuestion(const Guid& id, QModelIndex& parent, QModelIndex& index) const
    {
        m_questions->findQuestion(id, parent, index);
    }
    // Re-applies the time options of the options record to every row when either changed.
    void setQuestionTimeFormat() { m_questions->setQuestionTimeFormat(); }
    const QSet<QString>& unseenQuestions() const { return m_questions->unseen(); }
    void clearUnseenQuestions() { m_questions->clearUnseen(); }
    QString questionsHtml(
        const QAbstractItemModel* model, const QList<int>& hiddenRows, const QList<int>& hiddenColumns) const
    {
        return m_questions->questionsHtml(model, hiddenRows, hiddenColumns);
    }
    QString writeQuestionsHtml(const QString& path, const QAbstractItemModel* model, const QList<int>& hiddenRows,
        const QList<int>& hiddenColumns) const
    {
        return m_questions->writeQuestionsHtml(path, model, hiddenRows, hiddenColumns);
    }
    // ---- end of questions ----

private:
    uint64_t m_ownUserId = 0;
    bool m_useDiskCache = false;
    UserPrefs m_prefs;
    uint64_t m_timedTreeUs = 0; // the tree arrival whose load was last timed
    std::unique_ptr<RoomPeople> m_people;
    std::unique_ptr<RoomContent> m_content;
    RoomOptions m_options;
    std::unique_ptr<RoomQuestions> m_questions; // made once the options are loaded
    // ---- room chat (ui/room/roomWidgetChat.cpp) ----
public:
    // The room session's two assistant switches, set by the chat tab's star buttons; off in a new room.
    bool textAssistantOn() const { return m_textAssistant; }
    void setTextAssistantOn(bool on) { m_textAssistant = on; }
    bool imageAssistantOn() const { return m_imageAssistant; }
    void setImageAssistantOn(bool on) { m_imageAssistant = on; }
    // Replaces the room's copy of the user's preferences (the alerts of chat and questions read it).
    void setUserPrefs(const UserPrefs& prefs) { m_prefs = prefs; }

private:
    bool m_textAssistant = false;
    bool m_imageAssistant = false;
    // ---- end of room chat ----
    // ---- breakout rooms (roomBreakouts.cpp) ----
public:
    RoomBreakouts& breakouts() { return *m_breakouts; }
    const RoomBreakouts& breakouts() const { return *m_breakouts; }
    VStandardItemModel* breakoutModel() const { return m_breakouts->model(); }
    QModelIndex breakoutRootIndex() const { return m_breakouts->rootIndex(); }
    QStandardItem* breakoutPlaceholder() const { return m_breakouts->placeholder(); }
    int breakoutCount() const { return m_breakouts->breakoutCount(); }
    int breakoutMemberCount() const { return m_breakouts->memberCount(); }
    void onBreakoutRoomList(int count) override { m_breakouts->onBreakoutRoomList(count); }
    void onBreakoutRoom(uint64_t breakoutId, const QString& name, uint16_t position) override
    {
        m_breakouts->onBreakoutRoom(breakoutId, name, position);
    }
    void onModifyBreakoutRoom(uint64_t breakoutId, const QString& name) override
    {
        m_breakouts->onModifyBreakoutRoom(breakoutId, name);
    }
    void onDeleteBreakoutRoom(uint64_t breakoutId) override { m_breakouts->onDeleteBreakoutRoom(breakoutId); }
    void onBreakoutUsers(uint64_t breakoutId, uint64_t userId) override
    {
        m_breakouts->onBreakoutUsers(breakoutId, userId);
    }
    void onBreakoutClosed(uint64_t breakoutId, uint64_t userId) override
    {
        m_breakouts->onBreakoutClosed(breakoutId, userId);
    }
    void clearBreakoutMembers() { m_breakouts->clearBreakoutMembers(); }
    void clearBreakout(uint64_t breakoutId) { m_breakouts->clearBreakout(breakoutId); }
    void renameBreakoutMember(uint64_t userId, const QString& name) { m_breakouts->renameBreakoutMember(userId, name); }
    QStandardItem* findBreakoutItem(uint64_t breakoutId) const { return m_breakouts->findBreakoutItem(breakoutId); }
    QStandardItem* findBreakoutMember(uint64_t breakoutId, uint64_t userId) const
    {
        return m_breakouts->findBreakoutMember(breakoutId, userId);
    }
    QStandardItem* findBreakoutByName(const QString& name) const { return m_breakouts->findBreakoutByName(name); }
    bool isInAnyBreakout(uint64_t userId) const { return m_breakouts->isInAnyBreakout(userId); }
    static uint64_t breakoutIdOfIndex(const QModelIndex& index) { return RoomBreakouts::breakoutIdOfIndex(index); }
    static void refreshBreakoutTitle(QStandardItem* breakout) { RoomBreakouts::refreshBreakoutTitle(breakout); }
    // The last navigation state from the server, the panel being open, and this client's own deletion
    // request (an OP_DELETE_BREAKOUT_ROOM error then answers it).
    bool breakoutNavAllowed() const { return m_breakouts->navigationAllowed; }
    void setBreakoutNavAllowed(bool on) { m_breakouts->navigationAllowed = on; }
    bool breakoutViewOpen() const { return m_breakouts->panelShown; }
    void setBreakoutViewOpen(bool on) { m_breakouts->panelShown = on; }
    bool breakoutDeletionRequested() const { return m_breakouts->deletionRequested; }
    void setBreakoutDeletionRequested(bool on) { m_breakouts->deletionRequested = on; }

private:
    // Made after the people area, whose rows name the members.
    std::unique_ptr<RoomBreakouts> m_breakouts { new RoomBreakouts(*this, *this, *m_people) };
    // ---- end of breakout rooms ----
};
