/*
 * Hands out one content item as clipboard or drag data: as its private record, and for most kinds
 * also as files written on demand. setContent stores the item, its window and its type, and the
 * type decides what hasFormat and formats offer. retrieveData exports at the first request that
 * needs it, into the directory exportFolderFor picks, and keeps the answer in m_results for later
 * requests.
 */
#include "ui/content/myMimeData.h"

#include "base/platform.h"
#include "ui/content/contentExport.h"
#include "ui/models/roomModel.h"

#include "store/contentTypes.h"
#include "ui/foundation/coverFlow.h"
#include "ui/models/itemContent.h"
#include "ui/models/roomContent.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

MyMimeData::MyMimeData(const QString& tempFolder)
    : m_tempFolder(tempFolder)
{
}

MyMimeData::~MyMimeData()
{
    if (m_content)
        m_content->release();
}

void MyMimeData::setContent(QWidget* roomWindow, ItemContent* content, uint16_t itemType)
{
    // The new reference is taken before the old one is released, so setting the same item again
    // cannot drop its count to zero in between.
    if (content)
        content->addRef();
    if (m_content)
        m_content->release();
    m_content = content;
    m_roomWindow = roomWindow;
    m_itemType = itemType;
}

bool MyMimeData::recordOnly() const
{
    return m_itemType == ItemTypeVideoMessage || m_itemType == ItemTypeFolder || m_itemType == ItemTypeHandoutsFolder
        || m_itemType == ItemTypeTaskList;
}

bool MyMimeData::hasFormat(const QString& mimeType) const
{
    if (recordOnly())
        return mimeType == QLatin1String(kContentDragFormat);
    return QMimeData::hasFormat(mimeType);
}

QStringList MyMimeData::formats() const
{
    if (recordOnly())
        return { QString::fromLatin1(kContentDragFormat) };
    return QMimeData::formats();
}

QString MyMimeData::exportFolderFor(const QString& name) const
{
    QString path = m_tempFolder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += exportFileComponent(name);
    const QFileInfo there(path);
    if (!there.exists() && !there.isSymLink())
        return path;
    // What an earlier drag left there goes, but only a real directory inside the temporary folder.
    const QString temp = QFileInfo(m_tempFolder).canonicalFilePath();
    const QString resolved = there.canonicalFilePath();
    // The added slash matters: with /tmp/a as the folder, /tmp/ab/x fails the prefix test and
    // /tmp/a/x passes. When the removal fails, a unique name is used instead.
    if (there.isDir() && !there.isSymLink() && !temp.isEmpty() && resolved.startsWith(temp + QLatin1Char('/'))
        && QDir(path).removeRecursively())
        return path;
    return makeUniqueFileName(path);
}

QVariant MyMimeData::retrieveData(const QString& mimeType, QVariant::Type type) const
{
    if (mimeType == QLatin1String(kContentDragFormat))
        return QMimeData::retrieveData(mimeType, type);
    if (m_itemType == ItemTypeVideoMessage || m_itemType == ItemTypeTaskList)
        return QVariant(false);
    // The flag falls before the export starts, so a request arriving meanwhile does not start a
    // second one, and a failed export keeps answering false.
    if (m_exportPending) {
        m_exportPending = false;
        if (m_itemType == ItemTypeFolder || m_itemType == ItemTypeHandoutsFolder) {
            m_results.append(QVariant(true));
        } else {
            auto* room = dynamic_cast<RoomModel*>(m_roomWindow.data());
            QList<QUrl> written;
            if (room && m_content) {
                const DBItem& item = m_content->item();
                exportItem(*room, exportFolderFor(item.name), item, written);
            }
            m_results.append(written.isEmpty() ? QVariant(false) : QVariant(written.first()));
        }
    }
    return QVariant(m_results);
}
