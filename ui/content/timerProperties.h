#pragma once
// The dialog in which a participant creates a timer or edits one: name, message, minutes, counting up
// or down, auto start and (for a new timer only) the pane it shows in. OK hands the timer to the content
// tree, which creates it or saves it; closing with unsaved edits asks first. GUI thread only.
#include "store/jsonCollabItems.h"
#include "ui/content/propertiesDialog.h"

class ContentTree;
class DBData;
class DBItem;
class QCheckBox;
class QFileNameEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TimerProperties : public PropertiesDialog {
    Q_OBJECT
public:
    static constexpr int kNameChars = 58;
    static constexpr int kMessageChars = 200;
    static constexpr int kDurationChars = 4;
    static constexpr uint32_t kLongestMinutes = 9999;

    // A new timer for the folder at the sort index, in the pane given (0 centre, 1 left); the tree is not
    // owned. Shows itself.
    TimerProperties(
        const Guid& parentFolder, quint16 sortIndex, int32_t displayArea, ContentTree* tree, QWidget* parent = nullptr);
    ~TimerProperties() override;

    // Editing an existing timer whose data has not arrived: every field waits disabled.
    void loadItemPending(const DBItem& item);
    void loadItem(const DBItem& item, const DBData& data);
    const TimerItem& timer() const { return m_timer; }
    bool hasChanges() const override;

    QFileNameEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* messageEdit() const { return m_messageEdit; }
    QLineEdit* durationEdit() const { return m_durationEdit; }
    QCheckBox* countUpBox() const { return m_countUpBox; }
    QCheckBox* autoStartBox() const { return m_autoStartBox; }
    QRadioButton* leftButton() const { return m_leftButton; }
    QRadioButton* centerButton() const { return m_centerButton; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public slots:
    void onOk() override;

private:
    void setFieldsEnabled(bool on);

    ContentTree* m_tree;
    Guid m_parentFolder;
    quint16 m_sortIndex;
    TimerItem m_timer;

    QFileNameEdit* m_nameEdit = nullptr;
    QLineEdit* m_messageEdit = nullptr;
    QLineEdit* m_durationEdit = nullptr;
    QCheckBox* m_countUpBox = nullptr;
    QCheckBox* m_autoStartBox = nullptr;
    QRadioButton* m_leftButton = nullptr;
    QRadioButton* m_centerButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
