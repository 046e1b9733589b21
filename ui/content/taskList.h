#pragma once
// The task list on the centre stage: its title bar, one step at a time in the task view, the steps as a
// cover-flow strip, floating buttons to step, play the step's audio, keep everybody on the same step and
// edit, and the export as an HTML page for saving or printing. The steps themselves live in the task
// editor (taskEditor.h) and reach every participant through the room's sub-item callbacks, which the
// room window hands to this view. GUI thread only.
#include "ui/content/audioLevelView.h"
#include "ui/content/roomContentView.h"
#include "ui/content/taskEditor.h"
#include "ui/content/taskListAudioDialog.h"
#include "ui/content/taskSteps.h"
#include "ui/foundation/coverFlow.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/vDialog.h"

#include <QElapsedTimer>
#include <QList>
#include <QPixmap>
#include <QPointer>

class DBData;
class DBSubItem;
class ObjMsg;
class QCheckBox;
class QLabel;
class QPushButton;
class QTextBrowser;
class QTimer;
class QToolButton;
class QUrl;
class QtSaveAsDialog;
class RoomApi;
class StepEditor;
class TaskEditor;
class TaskList;
class TaskListAudioDialog;
class VYesNoDialog;

class TaskView : public QWidget {
    Q_OBJECT
public:
    explicit TaskView(TaskList* owner);

    void setStep(const StepEditor* step);
    void clearStep();
    void setImage(const QPixmap& picture);
    void togglePlayAudio();
    void stopPlaying();
    bool isPlaying() const { return m_playing; }
    const Guid& shownStepId() const { return m_stepId; }
    const QList<QByteArray>& audio() const { return m_player.packets(); }
    int packetCounter() const { return m_player.counter(); }
    QLabel* numberLabel() const { return m_number; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* pictureLabel() const { return m_pictureLabel; }
    QTextBrowser* descriptionBrowser() const { return m_description; }
    QTimer* playTimer() const { return m_timer; }
    // Tests: the playback clock's elapsed milliseconds (negative: the real clock).
    void setElapsedForTest(int64_t ms) { m_testElapsed = ms; }

public slots:
    void onPlayTimer();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePicture();
    void startPlaying();

    TaskList* m_owner = nullptr;
    QLabel* m_number = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_pictureLabel = nullptr;
    QTextBrowser* m_description = nullptr;
    QPixmap m_picture;
    Guid m_stepId;
    TaskAudioPlayer m_player;
    QTimer* m_timer = nullptr;
    QElapsedTimer m_clock;
    bool m_playing = false;
    int64_t m_testElapsed = -1;
};

class TaskCoverFlow : public CoverFlow {
    Q_OBJECT
public:
    static constexpr int kItemWidth = 120;
    static constexpr int kItemHeightParam = 80;

    explicit TaskCoverFlow(TaskList* owner);
    void loadItems() override;
    using CoverFlow::setItemSize;

protected:
    void addItems() override;

private:
    TaskList* m_owner = nullptr;
};

class TaskList : public RoomContentView, public AudioLevelView {
    Q_OBJECT
public:
    static constexpr const char* kPrintFileName = "palvektaskList.html";

    // The room gives permissions, preferences and the content calls; not owned.
    TaskList(RoomApi* room, QWidget* parent);
    ~TaskList() override;

    RoomApi* room() const { return m_room; }
    Guid itemId() const override { return m_itemId; }
    const Guid& currentStepId() const { return m_currentStepId; }
    bool syncSteps() const { return m_syncSteps; }
    bool mayEdit() const { return m_mayEdit; }
    // "taskAutoPlayAudio" of the room's copy of the preferences.
    bool autoPlayAudio() const;

    void open(const Guid& itemId, const QString& name);
    void reset();
    void onStepAdded(const DBSubItem& subItem);
    void onStepModified(const DBSubItem& subItem);
    void onStepDeleted(const Guid& subItemId);
    void refreshCurrentStep();
    void applyStepData(const DBData& data);
    void onContentDataDownloaded(const DBData& data);
    void showStep(const Guid& stepId);
    void stopAudio();
    void closeDialogs();
    void forwardAudioMessage(ObjMsg* msg);
    void onMicLevel(int level) override;
    void onSpeakerLevel(int level) override;
    void setTitle(const QString& title);
    void setPageNumbers(int position, int count);
    void applyPermissions() override;
    void applyScaleFactor(double factor) override;
    void showViewMode();
    void enterEditMode();
    // Writes the HTML page; false when the file could not be written.
    bool writeHtml(const QString& title, const QString& path) const;
    static QString printPath();
    // Hands a packet list out as the room's audio messages.
    void emitAudio(const QList<QByteArray>& messages);

    TaskEditor* editor() const { return m_editor; }
    TaskView* view() const { return m_view; }
    TaskCoverFlow* coverFlow() const { return m_coverFlow; }
    TaskListAudioDialog* audioDialog() const { return m_audioDialog; }
    StepEditor* audioStep() const { return m_audioStep; }
    QtSaveAsDialog* saveDialog() const { return m_saveDialog; }
    VYesNoDialog* clearQuestion() const { return m_clearQuestion; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* pageLabel() const { return m_pageLabel; }
    QLabel* messageLabel() const { return m_message; }
    QToolButton* clearButton() const { return m_clear; }
    QToolButton* printButton() const { return m_print; }
    QToolButton* saveButton() const { return m_save; }
    QToolButton* previousPageButton() const { return m_prevPage; }
    QToolButton* nextPageButton() const { return m_nextPage; }
    QToolButton* closeButton() const { return m_close; }
    QPushButton* previousTaskButton() const { return m_prevTask; }
    QPushButton* nextTaskButton() const { return m_nextTask; }
    QPushButton* playButton() const { return m_play; }
    QPushButton* editButton() const { return m_edit; }
    QCheckBox* syncBox() const { return m_syncBox; }
    double scaleFactor() const { return m_scale; }

signals:
    void taskClosed();
    void audioFromVideoMail(ObjMsg* msg);
    // The audio dialog's span: the room loops its audio back and lets every decoded packet through.
    void audioLoopbackMode(bool on);
    void voiceDetection(bool on);

public slots:
    void onAudioButton();
    void onForward();
    void onBack();
    void onCheckBoxSyncSteps(int state);
    void onEditMode();
    void onCloseTask();
    void onSelectedItem(Guid id);
    void onSave();
    void onSaveFilesSelected();
    void onClearTaskList();
    void onClearTaskListYes();
    void onClearTaskListNo();
    void onPrint();
    void onPrevSlide();
    void onNextSlide();
    void onTaskAudioDlg(StepEditor* step);
    void onTaskListAudioOk();
    void onTaskListAudioClosed();
    void onDescriptionLink(const QUrl& url);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool may(int permission) const;
    void refuse();
    void placeFloatingButtons();
    void closeAudioDialog();
    void readStep(const DBSubItem& subItem);
    void stepSelectorStep(int delta);

    RoomApi* m_room = nullptr;
    Guid m_itemId;
    Guid m_currentStepId;
    bool m_syncSteps = false;
    bool m_mayEdit = false;
    double m_scale = 1.0;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_clear = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_save = nullptr;
    QToolButton* m_prevPage = nullptr;
    QLabel* m_pageLabel = nullptr;
    QToolButton* m_nextPage = nullptr;
    QToolButton* m_close = nullptr;
    QLabel* m_message = nullptr;
    TaskView* m_view = nullptr;
    TaskCoverFlow* m_coverFlow = nullptr;
    QPushButton* m_prevTask = nullptr;
    QCheckBox* m_syncBox = nullptr;
    QPushButton* m_nextTask = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_edit = nullptr;
    TaskEditor* m_editor = nullptr;
    QPointer<TaskListAudioDialog> m_audioDialog;
    QPointer<StepEditor> m_audioStep;
    QPointer<QtSaveAsDialog> m_saveDialog;
    QPointer<VYesNoDialog> m_clearQuestion;
};
