#pragma once
// The yes/no poll of a room: the small floating voting widget every participant gets, and the result
// panel of the people pane with the counts and percentages. A vote is sent to the room; the counts and
// the buttons follow the room's echo of every vote, the own one included. GUI thread only.
#include "base/guid.h"

#include <QWidget>

class QBoxLayout;
class QLabel;
class QSpacerItem;
class QToolButton;
class RoomWidget;

class YesNoBtnWidget : public QWidget {
    Q_OBJECT
public:
    explicit YesNoBtnWidget(RoomWidget* room);

    // Both buttons unchecked; show also makes the widget visible.
    void reset(bool show);
    // 1 checks Yes, 2 checks No (the other unchecked); any other value changes nothing.
    void setVote(int vote);

    QToolButton* yesButton() const { return m_yesButton; }
    QToolButton* noButton() const { return m_noButton; }
    QToolButton* closeButton() const { return m_closeButton; }
    QLabel* titleLabel() const { return m_title; }
    bool hovered() const { return m_hovered; }
    int alpha() const { return m_alpha; }

public slots:
    void onYesBtn();
    void onNoBtn();
    void onClose();
    void applyScaleFactor();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The button just clicked (Qt has toggled it) and the other one; 0 when nothing is to be sent.
    void vote(QToolButton* clicked, QToolButton* other, int value);

    RoomWidget* m_room = nullptr;
    Guid m_session;
    QToolButton* m_yesButton = nullptr;
    QToolButton* m_noButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QLabel* m_title = nullptr;
    QBoxLayout* m_outer = nullptr;
    QBoxLayout* m_titleRow = nullptr;
    QBoxLayout* m_buttonRow = nullptr;
    bool m_hovered = false;
    int m_alpha = 200;
};

class YesNoWidget : public QWidget {
    Q_OBJECT
public:
    explicit YesNoWidget(QWidget* parent);

    // "(yes) yes×100/people%" and the same for no (integer division); people 0 reads "(0) 0%" on both.
    // A result with a vote makes the panel visible.
    void setResults(int yes, int no, int people);
    void setManageButtonsVisible(bool visible);
    // The pictures follow the label font's height; the buttons and the spacer the factor.
    void applyScaleFactor(double scale);

    QLabel* yesResult() const { return m_yesResult; }
    QLabel* noResult() const { return m_noResult; }
    QToolButton* resetButton() const { return m_resetButton; }
    QToolButton* closeButton() const { return m_closeButton; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_yesIcon = nullptr;
    QLabel* m_yesLabel = nullptr;
    QLabel* m_yesResult = nullptr;
    QLabel* m_noIcon = nullptr;
    QLabel* m_noLabel = nullptr;
    QLabel* m_noResult = nullptr;
    QSpacerItem* m_spacer = nullptr;
    QToolButton* m_resetButton = nullptr;
    QToolButton* m_closeButton = nullptr;
};
