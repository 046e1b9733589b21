#pragma once
// A contact's profile: names, e-mail address, telephone, company, country and picture of one contact
// row. It remembers the user id it shows so a later picture can refresh it. GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <QString>
#include <cstdint>

class BuddyItem;
class QLabel;
class QPushButton;

class ProfileWidget : public BaseDialog {
    Q_OBJECT
public:
    ProfileWidget(QWidget* pane, uint64_t userId, const QString& displayName);

    uint64_t userId() const { return m_userId; }
    void showBuddy(const BuddyItem* item);
    QLabel* pictureLabel() const { return m_picture; }
    QLabel* detailsLabel() const { return m_details; }
    QPushButton* okButton() const { return m_ok; }

public slots:
    // Escape ends the profile like closing it, so the owners hear accepted() and forget it.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    uint64_t m_userId = 0;
    QLabel* m_picture = nullptr;
    QLabel* m_details = nullptr;
    QPushButton* m_ok = nullptr;
};
