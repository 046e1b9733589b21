/*
 * Gives the shared item model its alignment switch and its drag format, and builds the rows of the
 * contact pickers. A drag carries item ids only. Contact stores its fields under data roles from
 * which its getters read them back, and ContactGroup takes in group rows together with their count
 * items.
 */
#include "ui/models/vStandardItemModel.h"

#include "ui/models/managerItems.h"

#include <QByteArray>
#include <QDataStream>
#include <QMimeData>

const char* const kItemModelDataListMime = "application/x-qstandarditemmodeldatalist";

VStandardItemModel::VStandardItemModel(int rows, int columns, QObject* parent)
    : QStandardItemModel(rows, columns, parent)
{
}

QVariant VStandardItemModel::data(const QModelIndex& index, int role) const
{
    // While the switch is on it wins over an alignment set on a single item.
    if (role == Qt::TextAlignmentRole && m_centred)
        return int(Qt::AlignHCenter | Qt::AlignTop);
    return QStandardItemModel::data(index, role);
}

QMimeData* VStandardItemModel::mimeData(const QModelIndexList& indexes) const
{
    auto* mime = new QMimeData;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (const QModelIndex& index : indexes) {
        if (index.row() < 0 || index.column() < 0 || !index.model())
            continue;
        // Written as a whole QVariant with its type and with no count in front, so a reader must
        // take QVariants out until the stream ends.
        stream << index.data(kItemIdRole);
    }
    mime->setData(QString::fromLatin1(kItemModelDataListMime), bytes);
    return mime;
}

Contact::Contact(int contactId, const QString& name, const QString& email, const QString& telephone,
    const QString& roleId, const QIcon& icon)
    : QStandardItem(icon, name)
{
    setData(contactId, kContactIdRole);
    setData(name, kContactNameRole);
    setData(email, kContactEmailRole);
    setData(telephone, kContactTelephoneRole);
    setData(roleId, kContactRoleIdRole);
}

ContactGroup::ContactGroup(const QString& name)
    : QStandardItem(name)
{
    // One column for the group item and one for the count item that appendContactRow puts beside
    // it.
    setColumnCount(2);
}

void ContactGroup::appendContactRow(BuddyGroupItem* group)
{
    if (!group)
        return;
    // appendRow takes ownership of both items, so neither may still belong to another model.
    appendRow({ group, group->countItem() });
}
