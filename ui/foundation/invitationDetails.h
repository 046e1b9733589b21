#pragma once
// The form of the invitation-details dialog: the text of an invitation to copy into one's own e-mail,
// with copy, e-mail settings and close buttons. The dialog that hosts it fills the text and wires them.
#include <QtCore/QCoreApplication>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QTextEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;

class InvitationDetailsForm {
    Q_DECLARE_TR_FUNCTIONS(InvitationDetailsForm)
public:
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* label = nullptr;
    QFrame* frame = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QTextEdit* textEdit_messageBody = nullptr;
    QToolButton* toolButton_copyMessageBody = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QToolButton* toolButton_emailSettings = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QPushButton* pushButton_close = nullptr;

    void setupUi(QWidget* host);
    void retranslateUi(QWidget* host);
};
