#include "ui/content/myMimeData.h"

#include "ui/foundation/coverFlow.h"
#include "ui/models/itemContent.h"
#include "ui/models/roomContent.h"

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
    return m_itemType == kContentTypeVideoMessage || m_itemType == kContentTypeFolder
        || m_itemType == kContentTypeHandouts || m_itemType == kContentTypeTaskList;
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

QVariant MyMimeData::retrieveData(const QString& mimeType, QVariant::Type type) const
{
    if (mimeType == QLatin1String(kContentDragFormat) || !recordOnly())
        return QMimeData::retrieveData(mimeType, type);
    return QVariant(false);
}
