#pragma once
// The item model the manager and room models share, and the rows of the contact pickers that the
// room window builds for its invitation dialogs.
#include <QIcon>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QString>

class BuddyGroupItem;

// Drags carry the rows' ids (data role 257) as a list of variants under this format.
extern const char* const kItemModelDataListMime;

class VStandardItemModel : public QStandardItemModel {
public:
    explicit VStandardItemModel(int rows = 0, int columns = 0, QObject* parent = nullptr);

    // Set: every cell answers the alignment role with centred, top (36).
    void setCentredAlignment(bool on) { m_centred = on; }
    bool centredAlignment() const { return m_centred; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The caller owns the result.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    bool m_centred = false;
};

// Data roles of the contact picker rows.
constexpr int kContactIdRole = Qt::UserRole + 55; // 311
constexpr int kContactNameRole = Qt::UserRole + 44; // 300
constexpr int kContactEmailRole = Qt::UserRole + 7; // 263
constexpr int kContactTelephoneRole = Qt::UserRole + 6; // 262
constexpr int kContactRoleIdRole = Qt::UserRole + 39; // 295

class Contact : public QStandardItem {
public:
    static constexpr int kType = QStandardItem::UserType + 3;

    Contact(int contactId, const QString& name, const QString& email, const QString& telephone, const QString& roleId,
        const QIcon& icon);

    QString email() const { return data(kContactEmailRole).toString(); }
    QString telephone() const { return data(kContactTelephoneRole).toString(); }
    QString roleId() const { return data(kContactRoleIdRole).toString(); }
    int type() const override { return kType; }
};

class ContactGroup : public QStandardItem {
public:
    static constexpr int kType = QStandardItem::UserType + 4;

    explicit ContactGroup(const QString& name);
    int type() const override { return kType; }
    // Appends the manager model's group row (the group and its count item) below this group.
    void appendContactRow(BuddyGroupItem* group);
};
