#pragma once
// The task list's edit mode: a scrolling column of step boxes with Back and "Add step". Each box is at
// the same time one step of the open list (its number, texts, picture and audio packets) and its editor;
// it saves itself to the room as a step sub-item with its picture block. Boxes are reordered by dragging;
// the column scrolls by itself near its edges while a box is dragged. GUI thread only.
#include "base/guid.h"

#include <QByteArray>
#include <QList>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class DBData;
class DBSubItem;
class QLabel;
class QMimeData;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTextBrowser;
class QTimer;
class StepEditor;
class TaskEditor;
class TaskList;
class VDialog;

// The picture label's menu: Delete removes the step's picture.
class ImageMenu : public QMenu {
    Q_OBJECT
public:
    explicit ImageMenu(StepEditor* owner);

    QAction* deleteAction() const { return m_delete; }
    // Tests: the action the next showMenu takes instead of asking.
    void setChoiceForTest(QAction* action, bool set = true)
    {
        m_testChoice = action;
        m_testChoiceSet = set;
    }

public slots:
    void showMenu(const QPoint& pos);

private:
    StepEditor* m_owner = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_testChoice = nullptr;
    bool m_testChoiceSet = false;
};

class StepEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShownPictureWidth = 200;
    static constexpr int kShownPictureHeight = 80;
    static constexpr int kStoredPictureSide = 1024;

    StepEditor(TaskEditor* owner, QWidget* parent);
    ~StepEditor() override;

    void setStepNumber(int number);
    int stepNumber() const { return m_number; }
    QString title() const;
    void setTitle(const QString& title);
    // The description in its stored form, shown as plain text.
    QString description() const;
    void setDescription(const QString& text);
    const QPixmap& picture() const { return m_picture; }
    void setImage(const QPixmap& picture);
    // Decodes a picture block; false (nothing changed) when it is no picture.
    bool applyImageData(const DBData& data);
    const QList<QByteArray>& audio() const { return m_audio; }
    void setAudio(const QList<QByteArray>& packets);
    // Sets the packets without marking them changed (a step read from the room).
    void loadAudio(const QList<QByteArray>& packets) { m_audio = packets; }
    static bool isImageFile(const QString& path);
    static QString linkifyDescription(const QString& text);

    Guid stepId;
    Guid dataId;
    bool textChanged = false;
    bool pictureChanged = false;
    bool audioChanged = false;
    bool isNew = false;

    // Sends the step when something changed.
    void saveStep();
    // Takes a picture file as a drop does; false when the file was refused.
    bool dropPictureFile(const QString& path);
    // The picture label's menu chose Delete.
    void deletePicture();

    bool isDragging() const { return m_dragging; }
    QLabel* numberLabel() const { return m_numberLabel; }
    QLineEdit* titleEdit() const { return m_title; }
    QTextBrowser* descriptionEdit() const { return m_description; }
    QLabel* pictureLabel() const { return m_pictureLabel; }
    QPushButton* recordButton() const { return m_record; }
    QPushButton* deleteButton() const { return m_delete; }
    ImageMenu* imageMenu() const { return m_imageMenu; }
    TaskEditor* owner() const { return m_owner; }

public slots:
    void onRecord();
    void onDeleteTask();
    void onDeleteYes();
    void onTextChanged();
    void applyScaleFactor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool acceptsUrls(const QMimeData* mime) const;
    void fitPictureLabelFont();

    TaskEditor* m_owner = nullptr;
    int m_number = 0;
    QPixmap m_picture;
    QList<QByteArray> m_audio;
    QLabel* m_numberLabel = nullptr;
    QLineEdit* m_title = nullptr;
    QTextBrowser* m_description = nullptr;
    QPushButton* m_record = nullptr;
    QPushButton* m_delete = nullptr;
    QLabel* m_pictureLabel = nullptr;
    ImageMenu* m_imageMenu = nullptr;
    QPointer<VDialog> m_deleteQuestion;
    bool m_dragging = false;
    bool m_loading = false;
    int m_dragStartX = 0;
    QPoint m_pressPoint;
};

class TaskEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 10;
    static constexpr int kBottomExtra = 35;

    explicit TaskEditor(TaskList* owner);
    ~TaskEditor() override;

    TaskList* owner() const { return m_owner; }
    const QList<StepEditor*>& steps() const { return m_steps; }
    QWidget* container() const { return m_container; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* addStepButton() const { return m_addStep; }
    int stepHeight() const { return m_stepHeight; }
    void setStepHeight(int height) { m_stepHeight = height; }
    bool isAutoScrolling() const { return m_autoScrolling; }
    bool isScrollingUp() const { return m_scrollingUp; }
    int scrollStep() const { return m_scrollStep; }
    QTimer* scrollTimer() const { return m_scrollTimer; }

    StepEditor* stepById(const Guid& id) const;
    StepEditor* stepByDataId(const Guid& id) const;
    StepEditor* newStep();
    // In number order: before the first step whose number is equal or greater.
    void insertStepSorted(StepEditor* step);
    void takeStep(StepEditor* step);
    // Deletes the step in the room, renumbers and saves the ones after it.
    void deleteStep(StepEditor* step);
    // Removes a step the room reported removed; false when it names none.
    bool removeStep(const Guid& id);
    void saveAndReleaseSteps();
    void updateGeometryNow();
    void layoutSteps(bool rescale);
    void animateStepTo(StepEditor* step, const QRect& rect);
    void swapOnDrag(StepEditor* dragged);
    void autoScroll(int y);
    void stopAutoScroll();
    void moveDragged(int dy);

public slots:
    void allowMoreMoves();
    void onAddStep();
    void onBackButton();
    void onScrollTimer();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void releaseStep(StepEditor* step);

    TaskList* m_owner = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_container = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_addStep = nullptr;
    QList<StepEditor*> m_steps;
    int m_stepHeight = 150;
    bool m_movesBlocked = false;
    bool m_autoScrolling = false;
    bool m_scrollingUp = false;
    int m_scrollStep = 5;
    QTimer* m_scrollTimer = nullptr;
};
