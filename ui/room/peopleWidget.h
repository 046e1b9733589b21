#pragma once
// The people pane of a room window: a header with the people count and the tools button, a place for
// the yes/no answers, the microphone/video-for-all switches and the people list, a table view on the
// room's people model. The compact people view shows the same model in a two-person call room. All
// three open the window's people menu. GUI thread only.
#include "ui/models/roomPeople.h"

#include <QListView>
#include <QTableView>
#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class RoomWidget;

// The widths the list gives columns 1 to 6 for an icon set (a missing icon gives the fixed fallback).
struct PeopleColumnWidths {
    int mic = 27;
    int hand = 27;
    int vote = 40;
    int speaking = 35;
    int camera = 35;
    int role = 35;
    static PeopleColumnWidths forIcons(const RoomPeople::Icons& icons, bool dark);
};

// Name column width, list minimum and maximum for the fixed width of the other columns, the list's
// present width and the scale.
struct PeopleNameColumn {
    int width = 0;
    int listMinimum = 0;
    int listMaximum = 0;
    static PeopleNameColumn compute(int fixed, int listWidth, double scale);
};

class RoomPeopleList : public QTableView {
    Q_OBJECT
public:
    explicit RoomPeopleList(RoomWidget* room, QWidget* parent = nullptr);

    bool roleColumnShown() const { return m_roleColumnShown; }
    bool voteColumnShown() const { return m_voteColumnShown; }
    void setRoleColumnShown(bool shown);
    void setVoteColumnShown(bool shown);
    // Sets columns 1 to 22 from the icon widths, then resizes the name column.
    void setUpColumns();
    void resizeColumns();
    // Tests take the widths of an icon set of their own (null: the room's).
    void setIconsForTest(const RoomPeople::Icons* icons) { m_testIcons = icons; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The name column follows the list's width.
    void resizeEvent(QResizeEvent* event) override;

private:
    void sizeColumns(bool setUpFirst);

    RoomWidget* m_room = nullptr;
    const RoomPeople::Icons* m_testIcons = nullptr;
    bool m_roleColumnShown = false;
    bool m_voteColumnShown = false;
};

class PeopleView : public QListView {
    Q_OBJECT
public:
    explicit PeopleView(RoomWidget* room, QWidget* parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    RoomWidget* m_room = nullptr;
};

class RoomPeopleWidget : public QWidget {
    Q_OBJECT
public:
    explicit RoomPeopleWidget(RoomWidget* room);

    RoomPeopleList* list() const { return m_list; }
    QLabel* peopleLabel() const { return m_peopleLabel; }
    QPushButton* toolsButton() const { return m_toolsButton; }
    QCheckBox* micForAllBox() const { return m_micForAll; }
    QCheckBox* videoForAllBox() const { return m_videoForAll; }
    QWidget* forAllRow() const { return m_forAllRow; }
    QWidget* headerRow() const { return m_headerRow; }

    // The people count on the label, the list resized.
    void updateCount();
    void setCapacity(uint32_t capacity);
    void showForAllRow(bool show);
    // The yes/no answers (the poll's widget, placed by its feature) and the vote column.
    void setYesNoWidget(QWidget* widget);
    QWidget* yesNoWidget() const { return m_yesNo; }
    void showYesNo(bool show);
    void updateIconSize();
    // Columns, then rows to their contents.
    void resizePeople();
    QModelIndex currentIndex() const;

public slots:
    void onAudioForAllCheckBox(int state);
    void onVideoForAllCheckBox(int state);
    void onAudioForAllClicked();
    void onVideoForAllClicked();
    void applyScaleFactor();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    RoomWidget* m_room = nullptr;
    QWidget* m_headerRow = nullptr;
    QLabel* m_peopleLabel = nullptr;
    QPushButton* m_toolsButton = nullptr;
    QWidget* m_yesNo = nullptr;
    QWidget* m_forAllRow = nullptr;
    QLabel* m_forAllLabel = nullptr;
    QCheckBox* m_micForAll = nullptr;
    QCheckBox* m_videoForAll = nullptr;
    RoomPeopleList* m_list = nullptr;
};
