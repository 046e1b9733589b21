#pragma once
// The centre-stage view of a recording the service keeps (content type 31): its name, owner and
// description, "Launch video for me" for the recording itself, and copy and mail buttons for up to ten
// further variants. An address the item does not carry is asked of the room; the view then waits, with
// a busy bar, at most ten seconds for it. Addresses go to the desktop only as web addresses (through the
// room window's opener) or in a mail. GUI thread only.
#include "store/hostedVideoItem.h"
#include "ui/content/roomContentView.h"
#include "ui/content/stageItemViews.h"

#include <QToolButton>

class DBData;
class DBItem;
class HostedVideoContentWidget;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class RoomModel;
enum class RoomPermission : int;

// A copy (action 0) or mail (action 1) button of one row of the variants grid.
class HVOptionButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kCopy = 0;
    static constexpr int kMail = 1;
    HVOptionButton(HostedVideoContentWidget* view, int row, int action, QWidget* parent);
    int row() const { return m_row; }
    int action() const { return m_action; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    HostedVideoContentWidget* m_view;
    int m_row;
    int m_action;
};

class HostedVideoContentWidget : public RoomContentView, public HostedVideoItemView {
    Q_OBJECT
public:
    static constexpr int kOptionRows = 10;
    static constexpr int kWaitMs = 10000;
    // What the awaited address is for.
    enum Request { kNoRequest = 0, kLaunch = 1, kCopy = 2, kMail = 3 };

    // The room is not owned; message dialogs open over dialogParent (the room window).
    HostedVideoContentWidget(RoomModel* room, QWidget* dialogParent, QWidget* parent);
    ~HostedVideoContentWidget() override;

    Guid itemId() const override { return m_itemId; }
    void applyPermissions() override;
    void applyScaleFactor(double factor) override;

    // The item and its data arrived.
    void openItem(const DBItem& item, const DBData* data);
    // The item is known, its data still loading.
    void updateItem(const DBItem& item);
    // A details block replaces what the view shows.
    void loadData(const DBData& data);
    void setTitle(const QString& text);
    void setPageNumbers(int position, int count);
    // Non-zero while the service is still processing the recording.
    void setProcessingState(int state);
    // A launch for all of the item shown.
    void doLaunchForMe();
    void clear();

    // HostedVideoItemView: the pending request, the recording id and the address reply.
    int mode() const override { return m_pendingRequest; }
    Guid recordingId() const override { return m_details.recordingId; }
    void stopWaiting() override;
    void onRecordingUrl(uint8_t flag, uint32_t number, const QString& text, const QString& address) override;

    // The variant of the row: its link at once, else the address asked of the room.
    void copyOptionLink(int index);
    void emailOptionLink(int index);
    // Composes the mail of the recording with the address.
    void emailLink(const QString& address);

    const Guid& dataId() const { return m_dataId; }
    const HostedVideoDetails& details() const { return m_details; }
    int processing() const { return m_processing; }
    void setWaitLimitForTest(int ms) { m_waitMs = ms; }
    QTimer* waitTimer() const { return m_waitTimer; }

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* ownerLabel() const { return m_ownerLabel; }
    QLabel* descriptionLabel() const { return m_descriptionLabel; }
    QLabel* pageLabel() const { return m_pageLabel; }
    QPushButton* launchButton() const { return m_launchButton; }
    QToolButton* propertiesButton() const { return m_propertiesButton; }
    QToolButton* tagsButton() const { return m_tagsButton; }
    QToolButton* previousButton() const { return m_previousButton; }
    QToolButton* nextButton() const { return m_nextButton; }
    QToolButton* closeButton() const { return m_closeButton; }
    QWidget* optionsPanel() const { return m_optionsPanel; }
    QWidget* optionsGrid() const { return m_optionsGrid; }
    QProgressBar* busyBar() const { return m_busyBar; }
    QLabel* optionLabel(int row) const { return m_optionLabels[row]; }
    HVOptionButton* copyButton(int row) const { return m_copyButtons[row]; }
    HVOptionButton* mailButton(int row) const { return m_mailButtons[row]; }

signals:
    void hostedVideoContentWidgetClosed();

public slots:
    void launchForMe();
    void onClose();
    void onPrevSlide();
    void onNextSlide();
    void onWaitingTimer();
    void onPropertiesButton();
    void onTagsButton();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    void startWaiting(Request request);
    bool may(RoomPermission permission) const;
    void showLaunchButton();

    RoomModel* m_room;
    QWidget* m_dialogParent;
    Guid m_itemId;
    Guid m_dataId;
    QString m_name;
    HostedVideoDetails m_details;
    int m_pendingRequest = kNoRequest;
    int m_processing = 0;
    bool m_hasOtherOptions = false;
    int m_waitMs = kWaitMs;
    QTimer* m_waitTimer = nullptr;

    QWidget* m_header = nullptr;
    QToolButton* m_previousButton = nullptr;
    QToolButton* m_nextButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_pictureLabel = nullptr;
    QLabel* m_ownerLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    QToolButton* m_propertiesButton = nullptr;
    QToolButton* m_tagsButton = nullptr;
    QPushButton* m_launchButton = nullptr;
    QWidget* m_optionsPanel = nullptr;
    QWidget* m_optionsGrid = nullptr;
    QProgressBar* m_busyBar = nullptr;
    QLabel* m_optionLabels[kOptionRows] = {};
    HVOptionButton* m_copyButtons[kOptionRows] = {};
    HVOptionButton* m_mailButtons[kOptionRows] = {};
};
