#pragma once
// The dialog in which a participant creates a web link or edits one: name, address and whether opening
// it launches the address, waits for a launch for all, or starts a web tour. An existing link keeps its
// kind: a web tour stays one, a launching link chooses only between launching and not. OK hands the link
// to the content tree; closing with unsaved edits asks first. GUI thread only.
#include "store/urlItem.h"
#include "ui/content/propertiesDialog.h"

#include <QDate>
#include <functional>

class ContentTree;
class DBData;
class DBItem;
class QLineEdit;
class QPushButton;
class QRadioButton;

class UrlProperties : public PropertiesDialog {
    Q_OBJECT
public:
    static constexpr int kNameChars = 58;

    // A new link for the folder at the position; the tree is not owned. Shows itself.
    UrlProperties(const Guid& parentFolder, int position, ContentTree* tree, QWidget* parent = nullptr);
    ~UrlProperties() override;

    // An existing link whose data block is here (or has just arrived).
    void loadItem(const DBItem& item, const DBData& data);
    // An existing link whose data block has not arrived: both fields wait disabled.
    void loadItemPending(const DBItem& item);
    // The link was renamed while the dialog is open.
    void setItemName(const QString& name);
    bool hasChanges() const override;
    // The day a default name is dated with (today unless a test says otherwise).
    void setDateSource(std::function<QDate()> today) { m_today = std::move(today); }
    const UrlItem& item() const { return m_item; }

    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* addressEdit() const { return m_addressEdit; }
    QRadioButton* noLaunchButton() const { return m_noLaunchButton; }
    QRadioButton* launchForAllButton() const { return m_launchForAllButton; }
    QRadioButton* webTourButton() const { return m_webTourButton; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public slots:
    void onOk() override;

private:
    void showChoice(int type, bool checkLaunch);

    ContentTree* m_tree;
    Guid m_parentFolder;
    int m_position;
    UrlItem m_item;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };

    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    QRadioButton* m_noLaunchButton = nullptr;
    QRadioButton* m_launchForAllButton = nullptr;
    QRadioButton* m_webTourButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
