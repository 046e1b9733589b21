#pragma once
// The centre-stage page for a content item whose file the room cannot show itself (an office document,
// a PDF, a video or any other upload): the file's type icon, name and size, page navigation and close,
// and three actions. "Launch for me" writes the item's cached data into the room's temporary folder and
// opens it in the desktop's program (video files only); "Launch for all" asks every participant's client
// to do the same; "Export" saves the data where the user chooses. The buttons follow the local user's
// room permissions. GUI thread only.
#include "base/guid.h"
#include "store/permissionIdTypes.h"

#include <QString>
#include <QWidget>
#include <cstdint>

class DBItem;
class QLabel;
class QPushButton;
class QToolButton;
class RoomApi;

class FileContentWidget : public QWidget {
    Q_OBJECT
public:
    // room gives the permissions, the cached data and the requests; it may be null (nothing is allowed).
    FileContentWidget(RoomApi* room, QWidget* parent);

    // Item and data ids; size 0 (no size line, no Export).
    void showItem(const DBItem& item);
    // Item and data ids, data type and the item's data size.
    void showItemWithSize(const DBItem& item);
    void showFile(const QString& name, int size);
    void setPagePosition(int current, int count);
    // The item got a new name.
    void setTitle(const QString& name);
    void updateButtons();
    // Also run when another participant launches the item for all.
    void launchForMe();

    // The room's temporary folder: the data directory + "MyTemp" + the room id + "/".
    static QString roomTempFolder(uint64_t roomId);
    // The item's name as a plain file name: no directory separators, no parent references, not hidden,
    // never empty.
    static QString plainFileName(const QString& name);

    const Guid& itemId() const { return m_itemId; }
    bool isLaunchable() const { return m_launchable; }
    int dataSize() const { return m_dataSize; }
    QToolButton* previousButton() const { return m_prevButton; }
    QToolButton* nextButton() const { return m_nextButton; }
    QToolButton* closeButton() const { return m_closeButton; }
    QLabel* pageLabel() const { return m_pageLabel; }
    QLabel* iconLabel() const { return m_iconLabel; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* sizeLabel() const { return m_sizeLabel; }
    QPushButton* launchForMeButton() const { return m_launchForMeButton; }
    QPushButton* launchForAllButton() const { return m_launchForAllButton; }
    QPushButton* exportButton() const { return m_exportButton; }

signals:
    void pageLeft();
    void pageRight();
    void pageClosed();

public slots:
    void onPrevSlide();
    void onNextSlide();
    void closePage();
    void onLaunchForMe();
    void onLaunchForAll();
    void onExportButton();
    void onExportLocationSelected(const QString& path);

private:
    bool allowed(RoomPermission permission) const;
    void tell(const QString& text);

    RoomApi* m_room = nullptr;
    Guid m_itemId;
    Guid m_dataId;
    int m_dataSize = 0;
    uint16_t m_dataType = 0;
    bool m_launchable = false;
    QString m_exportFolder;
    QToolButton* m_prevButton = nullptr;
    QToolButton* m_nextButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QPushButton* m_launchForMeButton = nullptr;
    QPushButton* m_launchForAllButton = nullptr;
    QPushButton* m_exportButton = nullptr;
};
