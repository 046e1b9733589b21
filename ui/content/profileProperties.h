#pragma once
// The dialog in which a participant creates a business card or edits one: heading (with two ready-made
// headings), name, title, a picture shown at 60 x 80, telephone, e-mail, web page, two address lines and
// the organisation. OK hands the card to the content tree; closing with unsaved edits asks first.
// GUI thread only.
#include "store/profileItem.h"
#include "ui/foundation/baseDialog.h"

#include <QDate>
#include <functional>

class ContentTree;
class DBData;
class DBItem;
class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;

class ProfileProperties : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kNameChars = 58;

    // A new card for the folder at the position; the tree is not owned. Shows itself.
    ProfileProperties(const Guid& parentFolder, int position, ContentTree* tree, QWidget* parent = nullptr);
    ~ProfileProperties() override;

    void loadItem(const DBItem& item, const DBData& data);
    // An existing card whose data block has not arrived: everything waits disabled.
    void loadItemPending(const DBItem& item);
    bool hasChanges() const;
    // The day a default name is dated with (today unless a test says otherwise).
    void setDateSource(std::function<QDate()> today) { m_today = std::move(today); }
    bool isPending() const { return m_pending; }
    const ProfileItem& card() const { return m_card; }
    // The picture chooser while it is open.
    QFileDialog* fileDialog() const { return m_fileDialog; }

    QLineEdit* headingEdit() const { return m_headingEdit; }
    QCheckBox* instructorBox() const { return m_instructorBox; }
    QCheckBox* presenterBox() const { return m_presenterBox; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* titleEdit() const { return m_titleEdit; }
    QLabel* pictureLabel() const { return m_pictureLabel; }
    QPushButton* browseButton() const { return m_browseButton; }
    QPushButton* clearButton() const { return m_clearButton; }
    QLineEdit* phoneEdit() const { return m_phoneEdit; }
    QLineEdit* emailEdit() const { return m_emailEdit; }
    QLineEdit* websiteEdit() const { return m_websiteEdit; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

signals:
    // The dialog's own close signal: it hides QDialog::done(int) on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    void done();
#pragma GCC diagnostic pop

public slots:
    void onInstructor();
    void onInstructor(bool checked);
    void onPresenter();
    void onPresenter(bool checked);
    void onOk();
    void onCancel();
    void onBrowse();
    void onClearImage();
    void onFileSelected(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setFieldsEnabled(bool on);
    QList<QLineEdit*> textFields() const;

    ContentTree* m_tree;
    Guid m_parentFolder;
    int m_position;
    ProfileItem m_card;
    bool m_pending = false;
    bool m_closing = false;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };
    QFileDialog* m_fileDialog = nullptr;

    QLineEdit* m_headingEdit = nullptr;
    QCheckBox* m_instructorBox = nullptr;
    QCheckBox* m_presenterBox = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_titleEdit = nullptr;
    QLabel* m_pictureLabel = nullptr;
    QPushButton* m_browseButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QLineEdit* m_phoneEdit = nullptr;
    QLineEdit* m_emailEdit = nullptr;
    QLineEdit* m_websiteEdit = nullptr;
    QLineEdit* m_address1Edit = nullptr;
    QLineEdit* m_address2Edit = nullptr;
    QLineEdit* m_orgNameEdit = nullptr;
    QLineEdit* m_orgUnitEdit = nullptr;
    QLineEdit* m_imageNameEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
