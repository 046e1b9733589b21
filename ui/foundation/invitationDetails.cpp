/*
 * Builds the invitation form on a host widget: a label, a framed read-only text box, a copy button
 * and a bottom row with two more buttons. setupUi creates and names the widgets, then calls
 * retranslateUi for the captions, and last lets Qt connect the host's slots by object name.
 */
#include "ui/foundation/invitationDetails.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

// The host should have no layout yet, since Qt does not replace an existing one. The widgets
// become the host's children and are deleted with it; the form's members only point at them.
void InvitationDetailsForm::setupUi(QWidget* host)
{
    // A name the host already has is kept.
    if (host->objectName().isEmpty())
        host->setObjectName(QString::fromUtf8("InvitationDetailsForm"));
    host->resize(400, 300);

    verticalLayout_2 = new QVBoxLayout(host);
    verticalLayout_2->setObjectName(QString::fromUtf8("verticalLayout_2"));

    label = new QLabel(host);
    label->setObjectName(QString::fromUtf8("label"));
    label->setWordWrap(true);
    verticalLayout_2->addWidget(label);

    frame = new QFrame(host);
    frame->setObjectName(QString::fromUtf8("frame"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    verticalLayout = new QVBoxLayout(frame);
    verticalLayout->setObjectName(QString::fromUtf8("verticalLayout"));
    verticalLayout->setContentsMargins(4, 4, 4, 4);
    textEdit_messageBody = new QTextEdit(frame);
    textEdit_messageBody->setObjectName(QString::fromUtf8("textEdit_messageBody"));
    textEdit_messageBody->setReadOnly(true);
    verticalLayout->addWidget(textEdit_messageBody);
    verticalLayout_2->addWidget(frame);

    toolButton_copyMessageBody = new QToolButton(host);
    toolButton_copyMessageBody->setObjectName(QString::fromUtf8("toolButton_copyMessageBody"));
    toolButton_copyMessageBody->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed));
    // Both carry a caption: the sheet gives them a button's shape.
    toolButton_copyMessageBody->setProperty("textButton", true);
    verticalLayout_2->addWidget(toolButton_copyMessageBody);

    // Created without a parent; addLayout below hands it to the outer layout.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QString::fromUtf8("horizontalLayout"));
    toolButton_emailSettings = new QToolButton(host);
    toolButton_emailSettings->setObjectName(QString::fromUtf8("toolButton_emailSettings"));
    toolButton_emailSettings->setProperty("textButton", true);
    horizontalLayout->addWidget(toolButton_emailSettings);
    // Takes the spare width, which keeps the close button at the right edge. The spacer is no
    // QObject; the layout that receives it owns it.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    pushButton_close = new QPushButton(host);
    pushButton_close->setObjectName(QString::fromUtf8("pushButton_close"));
    horizontalLayout->addWidget(pushButton_close);
    verticalLayout_2->addLayout(horizontalLayout);

    retranslateUi(host);
    // Matches slots of the host named on_<object name>_<signal>, so the object names must be set
    // before this, and renaming one breaks such a slot.
    QMetaObject::connectSlotsByName(host);
}

// Sets texts only, so it can run again after a language change, but not before setupUi has created
// the widgets.
void InvitationDetailsForm::retranslateUi(QWidget* host)
{
    host->setWindowTitle(tr("Form"));
    label->setText(tr("Below are the invitation details that you can copy and paste into your own email message:"));
    toolButton_copyMessageBody->setText(tr("Copy invitation details to clipboard"));
    toolButton_emailSettings->setText(QString());
    pushButton_close->setText(tr("Close"));
}
