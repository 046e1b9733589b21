#pragma once
// The support upload: contact fields and a description, then the report, the newest log files and one
// zip archive handed to the main window as one manager message.
#include "base/guid.h"
#include "ui/foundation/baseDialog.h"

#include <QFileInfo>
#include <QString>
#include <QTimer>
#include <QWidget>

class ObjMsg;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// Size rules of the collection.
constexpr int32_t kSupportFilesBudgetBytes = 49999999;
constexpr qint64 kDumpTooLargeBytes = 50000000;
constexpr int kRecoverStatusTickMs = 200;

class RecoverWidget : public QWidget {
    Q_OBJECT
public:
    RecoverWidget(const Guid& clientGuid, QWidget* parent = nullptr);

    void setContactDetails(const QString& name, const QString& email, const QString& telephone, const QString& message);
    void setSession(const Guid& sessionGuid, uint64_t userId);
    void clearUploaded() { m_uploaded = false; }
    void clearCaseTelephoneMessage();
    void uploadFinished();
    void sendSupportFiles();

    // Creates "sendDir" in the data directory and copies the chosen files into it.
    void collectLogFiles();
    // Newest first: log, txt and dmp files while the total stays within the budget.
    void copyNewestFiles(QFileInfoList files, const QString& targetDir);
    void removeSendDir();

    bool uploaded() const { return m_uploaded; }
    bool dmpTooLarge() const { return m_dmpTooLarge; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QPushButton* sendButton() const { return m_sendButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* emailEdit() const { return m_emailEdit; }
    QLineEdit* telephoneEdit() const { return m_telephoneEdit; }
    QLineEdit* caseIdEdit() const { return m_caseIdEdit; }
    QTextEdit* messageEdit() const { return m_messageEdit; }
    bool statusIsError() const { return m_statusError; }
    bool statusTimerActive() const { return m_statusTimer.isActive(); }

    // The data directory the collection and report use; the process-wide one when empty.
    void setDataDirectoryForTest(const QString& dir) { m_dataDirectory = dir; }
    QString dataDirectory() const;

signals:
    void cancel();
    void mgrMsg(ObjMsg* msg);

public slots:
    void onSend();
    void onCancel();
    void onMgrReady();
    void onStatusTimer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setStatus(const QString& text, bool error);
    // The archive's bytes; empty when it could not be made.
    QByteArray buildArchive();

    QTimer m_statusTimer;
    Guid m_clientGuid;
    Guid m_sessionGuid;
    uint64_t m_userId = 0;
    bool m_uploaded = false;
    bool m_dmpTooLarge = false;
    bool m_statusError = false;
    QString m_normalStyle;
    QString m_errorStyle;
    QString m_dataDirectory;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_emailEdit = nullptr;
    QLineEdit* m_telephoneEdit = nullptr;
    QLineEdit* m_caseIdEdit = nullptr;
    QTextEdit* m_messageEdit = nullptr;
    QLabel* m_statusLabel = nullptr;
    QPushButton* m_sendButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

class RecoverDialog : public BaseDialog {
    Q_OBJECT
public:
    RecoverDialog(const Guid& clientGuid, QWidget* parent = nullptr);

    // Arms the form before every upload; a non-empty message (a support agent's request) sends at once.
    void prepareUpload(const QString& name, const QString& email, const Guid& sessionGuid, uint64_t userId,
        const QString& telephone, const QString& message);
    void uploadFinished();

    RecoverWidget* form() const { return m_widget; }

signals:
    void mgrMsg(ObjMsg* msg);

public slots:
    void forwardToMgtSvr(ObjMsg* msg);

private:
    RecoverWidget* m_widget = nullptr;
};
