/*
 * Checks that text from outside appears as plain characters, never as markup, in the widgets that
 * show it. The table kSinks pairs a label with a function that builds a window around one text. A
 * fixture test runs the whole table against the texts of MarkupProbe and destroys one window
 * before building the next. A second fixture test covers the editable field of EditTextDialog. Two
 * further tests do without the probe and pin the exact strings of toolTipText and htmlText and the
 * text format of plainLabel.
 */
#include "ui/foundation/shownText.h"

#include "support/markupProbe.h"
#include "support/qtPrinters.h"
#include "ui/foundation/arrowTooltip.h"
#include "ui/foundation/callStatusStrip.h"
#include "ui/foundation/customPopup.h"
#include "ui/foundation/editTextDialog.h"
#include "ui/foundation/fileContentWidget.h"
#include "ui/foundation/limitedTextEdit.h"
#include "ui/foundation/qrCodeDialog.h"
#include "ui/foundation/recDoneDialog.h"
#include "ui/foundation/toast.h"
#include "ui/foundation/upgradeDialogs.h"
#include "ui/foundation/vDialog.h"
#include "ui/foundation/voipHandshakeDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTextEdit>

#include <functional>

namespace {

// Carries out pending deleteLater calls at once; the null receiver means for all objects. The
// event type has to be named, since processEvents leaves deferred deletes alone and they would
// otherwise pile up from one table row to the next.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One place where outside text reaches the screen: shows the text and returns the window holding it.
struct Sink {
    const char* name;
    // The caller owns the returned widget and must delete it.
    std::function<QWidget*(const QString&)> show;
};

const QString kLink = QStringLiteral("https://portal.example/help");

QWidget* withToolTip(const QString& text)
{
    auto* widget = new QLabel(QStringLiteral("tip"));
    // Qt decides by itself whether a tool tip string is rich text, so the text must pass through
    // toolTipText first. The label's own text stays fixed, which leaves the tool tip as the one
    // place holding the tested string.
    widget->setToolTip(toolTipText(text));
    widget->show();
    return widget;
}

// A row feeds the tested text into one entry point and keeps the other arguments fixed, so a
// failure message that prints the row name points at the argument concerned. A new widget that
// shows outside text is covered by adding a row here.
const Sink kSinks[] = {
    { "VDialog message", [](const QString& t) { return new VDialog(nullptr, nullptr, "Palvek", t); } },
    { "VDialog title", [](const QString& t) { return new VDialog(nullptr, nullptr, t, "Message"); } },
    { "VDialog message before its link",
        [](const QString& t) {
            // The arguments between the message and kLink are fillers needed to reach the link by
            // position. The link has its own caption here, which keeps the message apart from it.
            return new VDialog(
                nullptr, nullptr, "Palvek", t, nullptr, false, false, false, nullptr, kLink, Qt::AlignCenter, "Help");
        } },
    { "VDialog message as its link",
        [](const QString& t) {
            // Stops after kLink, so no caption is given and the link has to be shown through the
            // message itself. This is a different case from the row above.
            return new VDialog(nullptr, nullptr, "Palvek", t, nullptr, false, false, false, nullptr, kLink);
        } },
    { "VDialog setText",
        [](const QString& t) {
            auto* d = new VDialog(nullptr, nullptr, "Palvek", "Message");
            // The constructor saw fixed text, so the tested string arrives through the setter
            // alone. A setter can go wrong even where the constructor treats its text correctly.
            d->setText(t);
            return d;
        } },
    { "VDialog setText with a link",
        [](const QString& t) {
            auto* d = new VDialog(nullptr, nullptr, "Palvek", "Message", nullptr, false, false, false, nullptr, kLink);
            d->setText(t);
            return d;
        } },
    { "VYesNoDialog", [](const QString& t) { return new VYesNoDialog(nullptr, "Palvek", t, nullptr, nullptr); } },
    { "VQuestionDialog", [](const QString& t) { return new VQuestionDialog(nullptr, "Palvek", t); } },
    { "VQuestionDlg prompt", [](const QString& t) { return new VQuestionDlg(nullptr, nullptr, "Palvek", t); } },
    { "VQuestionDlg prompt as its link",
        [](const QString& t) {
            return new VQuestionDlg(nullptr, nullptr, "Palvek", t, nullptr, false, false, false, nullptr, kLink);
        } },
    { "VDialogFlash", [](const QString& t) { return new VDialogFlash("Palvek", t); } },
    { "Toast title", [](const QString& t) { return new Toast(t, "Ann: hello", "", QPixmap(), 60000, nullptr); } },
    { "Toast text", [](const QString& t) { return new Toast("Chat", t, "", QPixmap(), 60000, nullptr); } },
    { "Toast link", [](const QString& t) { return new Toast("Chat", "hello", t, QPixmap(), 60000, nullptr); } },
    { "VoipHandshakeResponseDialog",
        [](const QString& t) { return new VoipHandshakeResponseDialog(nullptr, 7, "", t); } },
    { "VoipHandshakeDialog", [](const QString& t) { return new VoipHandshakeDialog(nullptr, "", t, true); } },
    { "VoipHandshakeDialog setText",
        [](const QString& t) {
            auto* d = new VoipHandshakeDialog(nullptr, "", "Calling", true);
            d->setText(t);
            return d;
        } },
    { "CustomPopup title", [](const QString& t) { return new CustomPopup(t, "text", nullptr); } },
    { "CustomPopup text", [](const QString& t) { return new CustomPopup("title", t, nullptr); } },
    { "CustomPopup setText",
        [](const QString& t) {
            auto* p = new CustomPopup("title", "text", nullptr);
            p->setText(t);
            return p;
        } },
    { "CustomTooltipWithArrow", [](const QString& t) { return new CustomTooltipWithArrow(t, nullptr); } },
    { "StatusWidget: user left",
        [](const QString& t) {
            auto* w = new StatusWidget;
            w->showUserLeft(t);
            w->show();
            return w;
        } },
    { "RecDoneDialog file name",
        [](const QString& t) { return new RecDoneDialog(nullptr, t, "/tmp/r.webm", "file:///tmp/r.webm", false); } },
    { "FileContentWidget name",
        [](const QString& t) {
            auto* w = new FileContentWidget(nullptr, nullptr);
            w->showFile(t, 10);
            return w;
        } },
    { "FileContentWidget title",
        [](const QString& t) {
            auto* w = new FileContentWidget(nullptr, nullptr);
            w->setTitle(t);
            return w;
        } },
    { "VUpgradeAvailableDialog version",
        [](const QString& t) { return new VUpgradeAvailableDialog(nullptr, 1, t, "notes", 0, false); } },
    { "VUpgradeAvailableDialog description",
        [](const QString& t) { return new VUpgradeAvailableDialog(nullptr, 1, "9.1", t, 0, false); } },
    { "VNewFeatureInUseDialog lines",
        [](const QString& t) {
            auto* d = new VNewFeatureInUseDialog(nullptr, t, "second", 1, QPoint(), QSize(400, 300));
            d->show();
            return d;
        } },
    { "QrCodeDialog caption", [](const QString& t) { return new QrCodeDialog(t, "code"); } },
    { "EditTextDialog prompt",
        [](const QString& t) {
            auto* d = new EditTextDialog(nullptr, "Palvek", t, "", 150, 2);
            d->show();
            return d;
        } },
    { "VImageLink lines",
        [](const QString& t) {
            auto* w = new VImageLink(nullptr, Qt::AlignRight);
            // The same text fills the last three arguments, so one run covers them together; a
            // failure does not tell which of them caused it.
            w->setContent(QString(), QString(), t, t, t);
            w->show();
            return w;
        } },
    { "tool tip", withToolTip },
};

class ShownText : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no sink is judged by a
    // probe that is not ready.
    void SetUp() override { ASSERT_TRUE(probe.ready()); }
    MarkupProbe probe;
};

TEST_F(ShownText, EverySinkShowsMarkupAsText)
{
    for (const Sink& sink : kSinks) {
        for (const QString& text : probe.texts()) {
            // The answer is dropped here: the call comes before the window is built, so that a
            // later check speaks of this window and not of an earlier one.
            probe.pictureOpened();
            // A window may delete itself while it is being checked. QPointer then turns null, and
            // the delete below does nothing instead of freeing the window twice.
            QPointer<QWidget> window = sink.show(text);
            // A tool tip opens in a window of its own, so the probe has to fetch that label rather
            // than search the widget. The row is recognised by its name: renaming it in kSinks
            // means changing this string too.
            if (QString(sink.name) == QLatin1String("tool tip")) {
                EXPECT_TRUE(probe.labelShowsAsText(MarkupProbe::shownToolTip(window), text)) << sink.name;
            } else {
                EXPECT_TRUE(probe.showsAsText(window, text)) << sink.name << " with " << text.toStdString();
            }
            delete window.data();
            flushDeletes();
        }
    }
}

TEST_F(ShownText, EditorTakesTheStartingTextAsText)
{
    for (const QString& text : probe.texts()) {
        probe.pictureOpened();
        EditTextDialog dialog(nullptr, "Palvek", "Room message", text, 150, 2);
        dialog.show();
        // Rendering into a pixmap forces layout and painting, so a picture named in the text would
        // have been requested before the next line asks.
        dialog.grab();
        EXPECT_FALSE(probe.pictureOpened()) << text.toStdString();
        // Text taken as markup would come back without its tags, so an equal string shows that
        // nothing was interpreted.
        EXPECT_EQ(dialog.text(), text);
    }
}

TEST(ShownTextHelpers, ToolTipChangesOnlyWhatWouldBeMarkup)
{
    struct Case {
        const char* text;
        const char* tip;
    };
    // The first three texts come back unchanged: a lone "<" as in "a < b" does not make markup,
    // and a line end stays a line end. Once a text looks like markup it is escaped and wrapped in
    // a paragraph that preserves blanks, and its line end turns into a br tag.
    const Case cases[] = {
        { "ann@example.com", "ann@example.com" },
        { "Ann\nCodecs: VP8", "Ann\nCodecs: VP8" },
        { "a < b", "a < b" },
        { "<b>x</b>", "<p style='white-space:pre'>&lt;b&gt;x&lt;/b&gt;</p>" },
        { "<img src=\"/dev/zero\"> Ann\nnext",
            "<p style='white-space:pre'>&lt;img src=&quot;/dev/zero&quot;&gt; Ann<br>next</p>" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolTipText(QString::fromUtf8(c.text)), QString::fromUtf8(c.tip)) << c.text;
}

TEST(ShownTextHelpers, HtmlTextEscapesAndKeepsLineEnds)
{
    // Unlike the tool tip form there is no paragraph around the result. The br tag must be put in
    // after escaping, or its own brackets would be escaped as well.
    EXPECT_EQ(htmlText("<b>Ann & \"Bo\"</b>\nnext"), "&lt;b&gt;Ann &amp; &quot;Bo&quot;&lt;/b&gt;<br>next");
    QLabel* label = plainLabel("<b>x</b>");
    // QLabel returns the stored string whatever its format, so the format is what proves that the
    // tags are drawn as characters.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), "<b>x</b>");
    delete label;
}

} // namespace
