#pragma once
// The content tree's own dialogs: naming a new folder, renaming an item and the two delete confirmations.
// Each is modal, on the shared dialog frame, and tells its tree when it closes. GUI thread only.
#include "base/guid.h"
#include "ui/foundation/baseDialog.h"

#include <QString>

class ContentTree;
class QCheckBox;
class QFileNameEdit;
class QLabel;
class QPushButton;

class AddFolderDlg : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kNameChars = 58;

    AddFolderDlg(ContentTree* tree, const Guid& parentFolder, quint16 sortIndex, QWidget* parent);

    QFileNameEdit* nameEdit() const { return m_nameEdit; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    const Guid& parentFolder() const { return m_parentFolder; }
    quint16 sortIndex() const { return m_sortIndex; }

signals:
    // The dialog's own close signal: it hides QDialog::done(int) on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    void done();
#pragma GCC diagnostic pop

public slots:
    void onOk();
    void onCancel();

private:
    ContentTree* m_tree;
    Guid m_parentFolder;
    quint16 m_sortIndex;
    QFileNameEdit* m_nameEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

class RenameContentDlg : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kNameChars = 58;

    RenameContentDlg(const QString& currentName, QWidget* parent);

    QFileNameEdit* nameEdit() const { return m_nameEdit; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

signals:
    void nameChanged(const QString& name);
    // The dialog's own close signal: it hides QDialog::done(int) on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    void done();
#pragma GCC diagnostic pop

public slots:
    void onOk();
    void onCancel();

private:
    QString m_offeredName;
    QFileNameEdit* m_nameEdit = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

// The message, the check boxes and "Delete" / "Cancel"; the two confirmations differ in their boxes.
class VerifyDeleteDialogBase : public BaseDialog {
    Q_OBJECT
public:
    QLabel* messageLabel() const { return m_message; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public slots:
    virtual void onDelete() = 0;

protected:
    VerifyDeleteDialogBase(const QString& title, const QString& text, QWidget* parent);
    QCheckBox* addBox(const QString& text, bool shown);
    // Lays out the buttons under the boxes and shows the dialog.
    void finish();

private:
    QLabel* m_message = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

class VerifyDeleteContentDlg : public VerifyDeleteDialogBase {
    Q_OBJECT
public:
    VerifyDeleteContentDlg(bool showRecordingOption, const QString& title, const QString& text, QWidget* parent);

    QCheckBox* recordingBox() const { return m_recordingBox; }

signals:
    void deleteYes(bool deleteRecordings);
    void deleteDone();

public slots:
    void onDelete() override;

private:
    QCheckBox* m_recordingBox = nullptr;
};

class VerifyDeleteAllContentDlg : public VerifyDeleteDialogBase {
    Q_OBJECT
public:
    VerifyDeleteAllContentDlg(bool showChatOption, bool showQuestionOption, bool showRecordingOption,
        const QString& title, const QString& text, QWidget* parent);

    QCheckBox* recordingBox() const { return m_recordingBox; }
    QCheckBox* chatBox() const { return m_chatBox; }
    QCheckBox* questionBox() const { return m_questionBox; }

signals:
    void deleteAllYes(bool chat, bool questions, bool recordings);
    void deleteAllDone();

public slots:
    void onDelete() override;

private:
    QCheckBox* m_recordingBox = nullptr;
    QCheckBox* m_chatBox = nullptr;
    QCheckBox* m_questionBox = nullptr;
};
