#pragma once
// One person's profile: picture, name, and the e-mail address, telephone, company and country or region
// when they are known, from a contact row or from a room's record of a participant. The owners find the
// open profile of a user by m_userId. GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <QPixmap>
#include <QString>
#include <cstdint>

class BuddyItem;
class CountryComboBox;
class QLabel;
class QPushButton;
class UserRecord;

class ProfileWidget : public BaseDialog {
    Q_OBJECT
public:
    enum Row { NameRow, EmailRow, PhoneRow, CompanyRow, CountryRow, RowCount };

    ProfileWidget(QWidget* parent, uint64_t userId, const QString& name);

    void showBuddy(const BuddyItem* item);
    // Every row from the record; the picture stays as it is.
    void showUserRecord(const UserRecord& record);
    // A null picture hides the picture label.
    void setPicture(const QPixmap& picture);

    QLabel* captionLabel(Row row) const { return m_captions[row]; }
    QLabel* valueLabel(Row row) const { return m_values[row]; }
    QLabel* pictureLabel() const { return m_picture; }
    QPushButton* closeProfileButton() const { return m_close; }

    const uint64_t m_userId;

public slots:
    // Escape ends the profile like closing it, so the owners hear accepted() and forget it.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fill(const QString& name, const QString& email, const QString& phone, const QString& company,
        const QString& countryCode);
    void showRow(Row row, const QString& text);
    void fitContent();

    QLabel* m_captions[RowCount] = {};
    QLabel* m_values[RowCount] = {};
    QLabel* m_picture = nullptr;
    CountryComboBox* m_countries = nullptr;
    QPushButton* m_close = nullptr;
};
