#pragma once
// The chat tab of a room window: the room's chat panel or its questions panel (never both) under a
// one-line tool bar of font, page, export and assistant controls. The tab keeps the user's chat font
// (type and size, group "Settings") and applies it to both panels. The room window creates the panels
// with the tab as parent, then calls setupUi; it shows and hides the tab through its chat and questions
// buttons. GUI thread only.
#include "store/permissionIdTypes.h"

#include <QFont>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPaintEvent;
class QPushButton;
class QStackedWidget;
class RoomWidget;

// The largest chat size, and the size above which the input boxes stay at kChatInputMaxPt.
constexpr int kChatMaxPt = 50;
constexpr int kChatInputMaxPt = 22;
constexpr int kChatDefaultPt = 11;

class RoomTab : public QWidget {
    Q_OBJECT
public:
    explicit RoomTab(RoomWidget* owner);

    // Builds the tool bar and the page stack; once, after the room window made both panels.
    void setupUi();
    // The room window's choice of what may be shown, at room start and after permission changes.
    void setPanelsShown(bool chatAllowed, bool questionsAllowed);
    // Sets the chat size (at most 50; the input boxes at most 22) and stores type and size.
    void applyFontSize(int size);
    // The next standard point size up or down from size (sizes above 50 are never chosen).
    static int nextStandardSize(int size, bool up);

    bool expanded() const { return m_expanded; }
    bool chatPageCurrent() const { return m_chatPageCurrent; }
    int fontType() const { return m_fontType; }
    const QFont& chatFont() const { return m_chatFont; }
    QStackedWidget* pages() const { return m_pages; }
    QComboBox* fontSizeBox() const { return m_fontSizeBox; }
    QComboBox* fontTypeBox() const { return m_fontTypeBox; }
    QCheckBox* anonymousBox() const { return m_anonymousBox; }
    QPushButton* expandButton() const { return m_expandButton; }
    QPushButton* zoomInButton() const { return m_zoomInButton; }
    QPushButton* zoomOutButton() const { return m_zoomOutButton; }
    QPushButton* defaultsButton() const { return m_defaultsButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QPushButton* printButton() const { return m_printButton; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* assistantButton() const { return m_assistantButton; }
    QPushButton* imageAssistantButton() const { return m_imageAssistantButton; }
    QPushButton* previousPageButton() const { return m_previousPageButton; }
    QPushButton* nextPageButton() const { return m_nextPageButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    QLabel* pageLabel() const { return m_pageLabel; }

public slots:
    void onChatTab();
    void onQuestionTab();
    void onZoomInButton();
    void onZoomOutButton();
    void onDefaultsButton();
    void onDeleteButton();
    void onPrintButton();
    void onAnonymous(int state);
    void onCloseButton();
    void onSaveButton();
    void onAIButton();
    void onAIimageButton();
    void onExpandToolbar();
    void onPageCountChanged();
    void applyScaleFactor();
    void fontIndexChanged(int index);
    void textSize(QString text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* makeButton(const QString& toolTip, const QString& accessibleName, bool flatTheme);
    bool allowed(RoomPermission permission) const;
    bool chatVisible() const;
    bool questionsVisible() const;
    void selectSize(int size);
    void setAssistantIcon(QPushButton* button, bool on, double factor);
    double factor() const;

    QCheckBox* m_anonymousBox = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_assistantButton = nullptr;
    QPushButton* m_imageAssistantButton = nullptr;
    QStackedWidget* m_pages = nullptr;
    RoomWidget* m_owner;
    QComboBox* m_fontSizeBox = nullptr;
    QComboBox* m_fontTypeBox = nullptr;
    QPushButton* m_zoomInButton = nullptr;
    QPushButton* m_zoomOutButton = nullptr;
    QPushButton* m_defaultsButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QFont m_proportionalFont;
    QFont m_fixedFont;
    QFont m_chatFont;
    int m_fontType = 0;
    QPushButton* m_expandButton = nullptr;
    bool m_expanded = false;
    bool m_chatPageCurrent = true;
    QPushButton* m_previousPageButton = nullptr;
    QPushButton* m_nextPageButton = nullptr;
    QLabel* m_pageLabel = nullptr;
};
