#pragma once
// A survey as every participant of a room sees it, on the centre stage (content type 13, with page
// buttons) or in the left pane (type 15): the question, a vote button per answer, the result bars and
// the participation line, and the controls of a survey manager (start and stop, share, clear, save).
// The room counts the votes: the view only sends them and shows the results the room sends back.
// GUI thread only.
#include "store/jsonCollabItems.h"
#include "ui/content/roomContentView.h"
#include "ui/foundation/fileDialogs.h"

#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QPushButton>
#include <QString>

class DBData;
class DBItem;
class QFile;
class QGridLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class RoomApi;
class SurveyView;

// A bar of one answer's percentage, solid or in blocks.
class SurveyBar : public QWidget {
    Q_OBJECT
public:
    SurveyBar(const QColor& colour, QWidget* parent, bool segmented = false);

    int value() const { return m_value; }
    void setValue(int percent);
    bool isShared() const { return m_shared; }
    void setShared(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    int m_value = 0;
    bool m_shared = false;
    bool m_segmented;
};

// The vote button of one answer: a release votes or withdraws through the view, never a click.
class SurveyButton : public QPushButton {
    Q_OBJECT
public:
    SurveyButton(SurveyView* view, int index, QWidget* parent);

    bool isSelected() const { return m_selected; }
    void setSelected(bool on);
    void setSelectedIcon(const QIcon& icon) { m_selectedIcon = icon; }
    void refreshIcon();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SurveyView* m_view;
    int m_index;
    QIcon m_selectedIcon;
    bool m_selected = false;
};

class SurveyView : public RoomContentView {
    Q_OBJECT
public:
    static constexpr int kAnswers = SurveyItem::kMaxAnswers;

    // The room is not owned; leftPane builds the left-pane form (no page controls).
    SurveyView(RoomApi* room, QWidget* parent, bool leftPane);
    ~SurveyView() override;

    Guid itemId() const override { return m_item.itemID; }
    const SurveyItem& survey() const { return m_item; }
    bool isRunning() const { return m_running; }
    bool resultsShared() const { return m_resultsShared; }
    const Guid& lastItemId() const { return m_lastItemId; }
    int count(int answer) const { return m_counts[answer]; }

    // A survey item is about to open here.
    void deactivate();
    void updateItem(const DBItem& item);
    void openItem(const DBItem& item, const DBData& data);
    // The properties dialog saved this survey.
    void applyProperties(const SurveyItem& edited, int32_t size, const uint8_t* bytes);
    void setTitle(const QString& name);
    void setPageNumbers(int current, int total);
    void applyPermissions() override;
    void setControlsVisible(bool manage, bool navigate);
    void sendDefinition();

    // What the room sends about the survey shown.
    void onSurveyStarted();
    void onSurveyStopped(bool close);
    void onSurveyData(const Guid& itemId, const QString& name, int32_t size, const uint8_t* bytes);
    void showResults(int64_t participants, int64_t voters, const uint32_t* counts);
    void updateVoting();
    void setResultsShared(bool shared);

    void refresh();
    // A vote button's release: select or withdraw the answer.
    void onAnswerClicked(int answer, bool select);

    // The results as an HTML document; false when the file cannot be written.
    bool writeHtml(QFile& file);
    void saveToFile(const QString& path);
    // What the save dialog chose: exactly one file is written.
    void saveChosenFiles(const QStringList& files);
    QtSaveAsDialog* saveDialog() const { return m_saveDialog; }

    // The parts, for tests.
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* questionLabel() const { return m_questionLabel; }
    QLabel* answerLabel(int i) const { return m_answerLabels[i]; }
    QLabel* resultLabel(int i) const { return m_resultLabels[i]; }
    SurveyBar* bar(int i) const { return m_bars[i]; }
    SurveyButton* voteButton(int i) const { return m_buttons[i]; }
    SurveyBar* participationBar() const { return m_participationBar; }
    QLabel* participationLabel() const { return m_participationLabel; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QLabel* shareStatusLabel() const { return m_shareStatusLabel; }
    QLabel* pageLabel() const { return m_pageLabel; }
    QWidget* toolBar() const { return m_toolBar; }
    QToolButton* startStopButton() const { return m_startStopButton; }
    QToolButton* shareButton() const { return m_shareButton; }
    QToolButton* clearButton() const { return m_clearButton; }
    QToolButton* saveButton() const { return m_saveButton; }
    QToolButton* previousButton() const { return m_previousButton; }
    QToolButton* nextButton() const { return m_nextButton; }
    QToolButton* closeButton() const { return m_closeButton; }

signals:
    void surveyViewChanged();

public slots:
    void startSurvey();
    void stopSurvey();
    void startStopSurvey();
    void shareSurvey();
    void hideSurvey();
    void shareHideSurvey();
    void clearSurvey();
    void onSave();
    void onSaveFilesSelected();
    void closeSurvey();
    // Another member deleted the survey: closed as by closeSurvey, without telling the room.
    void closeDeletedSurvey();
    void onPrevSlide();
    void onNextSlide();
    void applyScaleFactor(double factor) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    bool may(int permission) const;
    bool resultsVisible() const;
    void setStartButtonIcon(const QString& file);
    void setShareButtonIcon(const QString& file);
    void showStartLook(bool running);
    // Hidden and without its item; tells of the change.
    void showClosed();
    // A running survey shows as stopped; returns whether it ran.
    bool showStoppedIfRunning();
    void setBarsShared(bool shared);
    void showResultRows(bool shown);

    RoomApi* m_room;
    bool m_left;
    SurveyItem m_item;
    bool m_running = false;
    bool m_resultsShared = false;
    bool m_refreshPending = true;
    bool m_freshlySelected = false;
    bool m_definitionUnsent = true;
    bool m_announced = false;
    uint32_t m_counts[kAnswers] = {};
    int m_selectionsMade = 0;
    int m_lastChoice = -1;
    Guid m_lastItemId;
    QPointer<QtSaveAsDialog> m_saveDialog;
    double m_scale = 1.0;
    QIcon m_unselectedIcon;

    const QString m_activeText;
    const QString m_stoppedText;
    const QString m_sharedText;
    const QString m_notSharedText;
    const QString m_startText;
    const QString m_stopText;

    QLabel* m_iconLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QWidget* m_toolBar = nullptr;
    QToolButton* m_startStopButton = nullptr;
    QToolButton* m_shareButton = nullptr;
    QToolButton* m_clearButton = nullptr;
    QToolButton* m_saveButton = nullptr;
    QToolButton* m_previousButton = nullptr;
    QLabel* m_pageLabel = nullptr;
    QToolButton* m_nextButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QWidget* m_content = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QGridLayout* m_grid = nullptr;
    QLabel* m_questionLabel = nullptr;
    SurveyBar* m_bars[kAnswers] = {};
    QLabel* m_resultLabels[kAnswers] = {};
    SurveyButton* m_buttons[kAnswers] = {};
    QLabel* m_answerLabels[kAnswers] = {};
    SurveyBar* m_participationBar = nullptr;
    QLabel* m_participationLabel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_shareStatusLabel = nullptr;
};
