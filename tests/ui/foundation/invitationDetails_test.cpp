/*
 * Runs InvitationDetailsForm::setupUi() on a host widget and checks the tree it builds: object
 * names, layout order, texts and the connection of the close button to the host's slot. One host
 * starts without a name and takes the form's; the other has its own and keeps it. The moc include
 * at the end supplies the meta-object code of the Host class declared here.
 */
#include "ui/foundation/invitationDetails.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

class Host : public QWidget {
    Q_OBJECT
public:
    int closes = 0;

public slots:
    // Qt connects this slot by its name: on_, then the child's object name pushButton_close, then
    // the signal clicked. Renaming the button or the slot still compiles but breaks the
    // connection.
    void on_pushButton_close_clicked() { ++closes; }
};

TEST(InvitationDetailsForm, BuildsTheNamedTreeInOrderAndConnectsByName)
{
    Host host;
    InvitationDetailsForm form;
    form.setupUi(&host);
    EXPECT_EQ(host.objectName(), "InvitationDetailsForm");
    EXPECT_EQ(host.size(), QSize(400, 300));
    EXPECT_EQ(host.windowTitle(), "Form");
    EXPECT_EQ(host.layout(), form.verticalLayout_2);
    // Stops the test on a wrong count, because itemAt() returns null past the end and the lines
    // below dereference it.
    ASSERT_EQ(form.verticalLayout_2->count(), 4);
    EXPECT_EQ(form.verticalLayout_2->itemAt(0)->widget(), form.label);
    EXPECT_EQ(form.verticalLayout_2->itemAt(1)->widget(), form.frame);
    EXPECT_EQ(form.verticalLayout_2->itemAt(2)->widget(), form.toolButton_copyMessageBody);
    // The last entry is a nested layout, for which widget() would return null.
    EXPECT_EQ(form.verticalLayout_2->itemAt(3)->layout(), form.horizontalLayout);

    EXPECT_TRUE(form.label->wordWrap());
    EXPECT_EQ(form.label->text(),
        "Below are the invitation details that you can copy and paste into your own email message:");
    EXPECT_EQ(form.frame->frameShape(), QFrame::Box);
    EXPECT_EQ(form.frame->frameShadow(), QFrame::Plain);
    EXPECT_EQ(form.verticalLayout->contentsMargins(), QMargins(4, 4, 4, 4));
    EXPECT_EQ(form.textEdit_messageBody->parentWidget(), form.frame);
    EXPECT_TRUE(form.textEdit_messageBody->isReadOnly());
    EXPECT_EQ(form.toolButton_copyMessageBody->text(), "Copy invitation details to clipboard");
    EXPECT_EQ(form.toolButton_copyMessageBody->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_TRUE(form.toolButton_emailSettings->text().isEmpty());
    ASSERT_EQ(form.horizontalLayout->count(), 3);
    EXPECT_EQ(form.horizontalLayout->itemAt(1)->spacerItem(), form.horizontalSpacer);
    EXPECT_EQ(form.horizontalLayout->itemAt(2)->widget(), form.pushButton_close);
    EXPECT_EQ(form.pushButton_close->text(), "Close");
    // These lookups go by object name, which is separate from the member names used above and is
    // what connecting by name depends on.
    for (const char* name : { "label", "frame", "textEdit_messageBody", "toolButton_copyMessageBody",
             "toolButton_emailSettings", "pushButton_close" })
        EXPECT_NE(host.findChild<QWidget*>(name), nullptr) << name;

    form.pushButton_close->click();
    // click() emits its signal synchronously. Exactly one call also shows that the slot was not
    // connected twice.
    EXPECT_EQ(host.closes, 1);
}

TEST(InvitationDetailsForm, KeepsAHostsOwnName)
{
    QWidget host;
    // The name has to be set before setupUi(), which fills it in only for a host that has none.
    host.setObjectName("dialogArea");
    InvitationDetailsForm form;
    form.setupUi(&host);
    EXPECT_EQ(host.objectName(), "dialogArea");
}

} // namespace

#include "invitationDetails_test.moc"
