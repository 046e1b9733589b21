#pragma once
// A content item on the clipboard or in a drag: the item's record under the private format, the gathered
// item it stands for and the room window it came from. The clipboard outlives room windows, so the window
// is watched: a paste after it closed finds no live room and does nothing. GUI thread only.
#include <QMimeData>
#include <QPointer>
#include <QVariantList>

#include <cstdint>

class ItemContent;

class MyMimeData : public QMimeData {
    Q_OBJECT
public:
    // The room's temporary folder, where items handed out as files are written.
    explicit MyMimeData(const QString& tempFolder);
    ~MyMimeData() override;

    // Takes one reference of the content; the window is not owned.
    void setContent(QWidget* roomWindow, ItemContent* content, uint16_t itemType);
    // Null once the room window is gone.
    QWidget* roomWindow() const { return m_roomWindow; }
    ItemContent* content() const { return m_content; }
    uint16_t itemType() const { return m_itemType; }
    const QString& tempFolder() const { return m_tempFolder; }

    // Folders, video messages and task lists offer only the item record.
    bool hasFormat(const QString& mimeType) const override;
    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& mimeType, QVariant::Type type) const override;

private:
    bool recordOnly() const;
    // The directory a drag-out writes the item into: the temporary folder and the item's name.
    QString exportFolderFor(const QString& name) const;

    QString m_tempFolder;
    // Cleared by the first request for a file; later requests get the same answer.
    mutable bool m_exportPending = true;
    mutable QVariantList m_results;
    uint16_t m_itemType = 0;
    ItemContent* m_content = nullptr;
    QPointer<QWidget> m_roomWindow;
};
