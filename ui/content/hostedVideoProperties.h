#pragma once
// The dialog in which a user reads the details of a hosted recording (length, type, dimensions, size,
// owner) and edits its name and description. The content tree opens it, fills it when the item's data
// block is at hand (or when it arrives), and on OK renames the item and sends the description.
// GUI thread only.
#include "store/hostedVideoItem.h"
#include "ui/foundation/baseDialog.h"

class ContentTree;
class DBData;
class DBItem;
class QLabel;
class QLineEdit;
class QPushButton;

class HostedVideoProperties : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kNameChars = 58;

    // The tree receives done() and the OK actions (not owned). Shows itself.
    HostedVideoProperties(const Guid& itemId, quint16 sortIndex, ContentTree* tree);
    ~HostedVideoProperties() override;

    // The item alone: its data block has not arrived, so the fields wait empty and disabled.
    void loadItemPending(const DBItem& item);
    void loadItem(const DBItem& item, const DBData& data);
    // The item was renamed while the dialog is open.
    void setItemName(const QString& name);
    bool hasChanges() const;
    bool isPending() const { return m_pending; }
    const HostedVideoItem& item() const { return m_item; }
    const Guid& itemId() const { return m_itemId; }
    quint16 sortIndex() const { return m_sortIndex; }

    // "hh:mm:ss" of a playing time in seconds.
    static QString lengthText(uint16_t seconds);
    // Bytes, KB, MB or GB with two decimals.
    static QString sizeText(uint64_t bytes);

    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* descriptionEdit() const { return m_descriptionEdit; }
    QLabel* recordedLabel() const { return m_values[0]; }
    QLabel* lengthLabel() const { return m_values[1]; }
    QLabel* typeLabel() const { return m_values[2]; }
    QLabel* dimensionsLabel() const { return m_values[3]; }
    QLabel* sizeLabel() const { return m_values[4]; }
    QLabel* ownerLabel() const { return m_values[5]; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

signals:
    // The dialog's own close signal: it hides QDialog::done(int) on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    void done();
#pragma GCC diagnostic pop

public slots:
    void onOk();
    void onCancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    HostedVideoItem m_item;
    Guid m_itemId;
    quint16 m_sortIndex;
    ContentTree* m_tree;
    bool m_pending = false;
    bool m_closing = false;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_descriptionEdit = nullptr;
    QLabel* m_recordedCaption = nullptr;
    QLabel* m_values[6] = {};
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
