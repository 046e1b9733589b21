#pragma once
// Invitations by e-mail: the body an invitation option becomes, the notice that no e-mail choice is made,
// the invitation text to copy into one's own mail program, and the list of recipients the service's
// e-mail goes to. GUI thread only.
#include "ui/foundation/baseDialog.h"
#include "ui/foundation/invitationDetails.h"

#include <QStringList>
#include <QTextEdit>
#include <cstdint>

class QLabel;
class QMimeData;
class QPushButton;

// The e-mail body of an invitation: the non-empty parts joined with single line feeds.
QString invitationEmailBody(const QString& pre, const QString& text, const QString& post);

class SendEmailChoiceUndefinedDlg : public BaseDialog {
    Q_OBJECT
public:
    explicit SendEmailChoiceUndefinedDlg(QWidget* parent);

    QPushButton* settingsButton() const { return m_settings; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void openEmailSettings(QWidget* parent);

public slots:
    void onOpenPalvekSettings();

private:
    QPushButton* m_settings = nullptr;
    QPushButton* m_cancel = nullptr;
};

class InviteByEmailInvitationDetailsDlg : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kNoticeMs = 3500;

    InviteByEmailInvitationDetailsDlg(QWidget* parent, const QString& subject, const QString& body);

    const InvitationDetailsForm& form() const { return m_form; }
    QLabel* noticeLabel() const { return m_notice; }
    const QString& subject() const { return m_subject; }

signals:
    void openGeneralSettings();

public slots:
    void onCopyMessage();
    void onEmailSettingsClicked();

private:
    InvitationDetailsForm m_form;
    QString m_subject;
    QString m_body;
    QLabel* m_notice = nullptr;
};

// The address field: recipients dragged or pasted from a mail program arrive as bare addresses.
class EmailAddressesEdit : public QTextEdit {
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;
    // The runs inside angle brackets, joined with single blanks.
    static QString bracketedAddresses(const QString& text);
    void insertFromMimeData(const QMimeData* source) override;
};

class InviteEmailAddressesDlg : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kMaxAddresses = 100;

    // Shows itself, modal.
    InviteEmailAddressesDlg(
        QWidget* parent, quint64 roomId, const QString& subject, const QString& roomKey, const QString& jsonParams);

    EmailAddressesEdit* addressEdit() const { return m_edit; }
    QLabel* errorLabel() const { return m_error; }
    QPushButton* sendButton() const { return m_send; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void send(QStringList emailAddresses, quint64 roomId, QString subject, QString roomKey, QString jsonParams,
        QWidget* winParent);

public slots:
    void onTextChanged();
    void onSend();
    void onCancel();

private:
    // Selects the first occurrence of the part in the field's text and focuses the field.
    void selectPart(const QString& text, const QString& part);

    quint64 m_roomId = 0;
    QString m_subject;
    QString m_roomKey;
    QString m_jsonParams;
    EmailAddressesEdit* m_edit = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_cancel = nullptr;
};
