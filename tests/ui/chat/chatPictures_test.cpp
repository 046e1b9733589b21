// Pictures of the chat panel with a page of mixed lines and its tool box, at both scales.
#include "chatTestSupport.h"

#include "store/chatRecords.h"
#include "support/scaledRuns.h"
#include "ui/chat/chatRecvText.h"
#include "ui/chat/translateToolbox.h"
#include "ui/chat/vedit.h"
#include "ui/foundation/sharedFonts.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cstdlib>
#include <ctime>

namespace {

using testsupport::runAtBothScales;
using testsupport::saveGrab;

// Saves a picture of the tool box above the chat panel in the table layout and in the one-line
// layout, at both scales, and then checks the icons in the history. fill() supplies the lines,
// after the layout has been chosen, with times counted from this fixed second. Together with the
// UTC time zone this keeps the printed times the same on every machine.
constexpr uint32_t kT = 1700000000;

// A page of mixed lines: headers, a web link, a translatable line, a recorded message, local notices.
void fill(ChatWidget* panel)
{
    panel->setTranslationEnabled(true);
    // Leaves automatic translation off, so the German line gets its icon instead of asking for a
    // translation.
    panel->setAutoTranslateFlag(false);
    QList<ChatRecord> lines;
    lines << chatLine(7, "Ann Lee", "Good morning everyone!", kT);
    // Twenty seconds after the first line of the same sender, so it goes under that line's header.
    lines << chatLine(7, "Ann Lee", "The agenda is at www.example.com/agenda\nplease have a look", kT + 20);
    lines << chatLine(1000, "Me", "Thanks, I will read it before we start.", kT + 60, ChatLineLanguage, "en");
    lines << chatLine(8, "Jonas Weber", "Guten Morgen, ich bin in fünf Minuten da.", kT + 90, ChatLineLanguage, "de");
    ChatRecord recorded = chatLine(9, "Rita", "Left a video message for the team", kT + 400, ChatLineRecorded);
    recorded.m_reference = Guid::generate();
    lines << recorded;
    lines << chatLine(7, "Ann Lee", "Check <b>this</b> & \"that\" too", kT + 800);
    panel->onRecvList(lines, true);
    panel->addTranslatedLine("Good morning, I will be there in five minutes.");
    panel->addErrorLine("Translation Error: the service did not answer");
    // Comes last, because a line received after it would clear the label again.
    panel->showTyping("Jonas Weber");
}

TEST(ChatPictures, PanelWithToolBoxAtBothScales)
{
    runAtBothScales([] {
        qputenv("TZ", "UTC");
        // Makes the C library read TZ again after the change.
        tzset();
        for (const bool oneLine : { false, true }) {
            ChatPanelFixture f;
            QWidget host;
            auto* layout = new QVBoxLayout(&host);
            layout->setContentsMargins(0, 0, 0, 0);
            ChatWidget* panel = f.make();
            panel->setDisplayOptions(true, false, false, false, oneLine);
            TranslateSendSideToolbox* box = panel->toolbox();
            layout->addWidget(box);
            layout->addWidget(panel, 1);
            // The layout has made host the parent, and host is destroyed before f. If the fixture
            // kept its pointer, the panel would be deleted twice.
            f.panel.release(); // the host owns it now
            box->show();
            panel->input()->showPlaceholder();
            fill(panel);
            host.resize(uiScaled(420, host.screen()), uiScaled(520, host.screen()));
            host.show();
            const QString path = saveGrab(&host, oneLine ? "ChatPanel.oneLine" : "ChatPanel.table");
            ASSERT_FALSE(path.isEmpty());
            const QImage image(path);
            ASSERT_FALSE(image.isNull());

            // Every icon of the page is one of the program's own pictures, and loads.
            QSet<QString> icons;
            QTextDocument* doc = panel->historyView()->document();
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat format = it.fragment().charFormat();
                    if (format.isImageFormat())
                        icons.insert(format.toImageFormat().name());
                }
            }
            EXPECT_EQ(icons.size(), 4);
            for (const QString& icon : icons) {
                EXPECT_TRUE(icon.startsWith(":sharedWidgets/")) << icon.toStdString();
                const QVariant res = doc->resource(QTextDocument::ImageResource, QUrl(icon));
                // The document may hold the picture as an image or as a pixmap; the check fails
                // when neither is there.
                EXPECT_FALSE(qvariant_cast<QImage>(res).isNull() && qvariant_cast<QPixmap>(res).isNull())
                    << icon.toStdString();
            }
            EXPECT_EQ(box->languageButton()->text(), "EN");
        }
    });
}

} // namespace
