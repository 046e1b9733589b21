// The room window's screen scale and the widgets that float over its tool-bar row.
#include "roomWidgetFixture.h"

#include "support/logCapture.h"

#include <QPropertyAnimation>
#include <cmath>

namespace {

// A left-pane view that records the factors it is given.
class ScaledView : public RoomContentView {
public:
    // One entry for each call, repeats included, so a test sees how often the window rescaled its
    // view as well as the factors.
    QList<double> factors;
    Guid itemId() const override { return Guid(); }
    void applyPermissions() override { }
    void applyScaleFactor(double factor) override { factors << factor; }
};

// Scales the window to the factor, as a move to another screen does.
void scaleTo(ProbeRoom* w, double factor)
{
    // Setting the factor alone changes nothing; the window compares it with its current scale when
    // relayout() runs.
    w->factor = factor;
    w->relayout();
}

TEST_F(RoomWidgetTest, SizesAtOneAndAHalf)
{
    ProbeRoom* w = make();
    RoomWidgetTestAccess a(w);
    auto* survey = new ScaledView;
    a.setLeftSurveyView(survey);
    scaleTo(w, 1.5);
    EXPECT_EQ(w->scaleFactor(), 1.5);
    // 60 x 54 is 40 x 36 at one and a half, and the icon's 39 is 26 at the same factor.
    EXPECT_EQ(a.chatButton()->size(), QSize(60, 54));
    EXPECT_EQ(a.chatButton()->iconSize(), QSize(39, 39));
    EXPECT_EQ(a.statusBarSpacer()->sizeHint(), QSize(6, 6));
    EXPECT_EQ(a.statusBarSpacer()->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // 120 x 1.5, the same height that the left pane's size list reserves for a survey.
    EXPECT_EQ(survey->minimumHeight(), 180);
    // Exactly one entry: the view joined after construction and is told the new factor once, not
    // once for each widget that is rescaled.
    EXPECT_EQ(survey->factors, QList<double>({ 1.5 }));
    // The corner radius of the audio/video buttons: floor(40 x 1.5 x 0.5).
    for (bool dark : { true, false })
        for (bool on : { true, false }) {
            EXPECT_TRUE(a.avStyle(dark, on).contains(QStringLiteral("border-radius: 30px;")));
            // The radius for scale 1 must be gone, not merely overruled by a second rule behind
            // it.
            EXPECT_FALSE(a.avStyle(dark, on).contains(QStringLiteral("20px")));
        }
    for (QPushButton* b : { a.micButton(), a.speakerButton(), a.videoOneButton(), a.videoTwoButton() }) {
        EXPECT_TRUE(b->styleSheet().contains(QStringLiteral("border-radius: 30px;")))
            << b->accessibleName().toStdString();
        EXPECT_EQ(b->iconSize(), QSize(42, 42));
    }
    // The spacing keeps its fraction, 3 x 1.5 = 4.5, while the sizes of the widgets are whole
    // pixels.
    EXPECT_TRUE(a.menuBar()->styleSheet().endsWith(QStringLiteral("QMenuBar{spacing: 4.5px;}")));
    // The test ends the view's life itself, before TearDown() destroys the window.
    delete survey;
}

TEST_F(RoomWidgetTest, OneToTwoToOneDoublesThenHalvesEverySize)
{
    ProbeRoom* w = make();
    RoomWidgetTestAccess a(w);
    auto* timer = new ScaledView;
    a.setLeftTimerView(timer);
    // The screen's own factor may differ from 1, so the window is first brought to a known scale.
    // This step accounts for the first 1.0 in the timer's list at the end.
    scaleTo(w, 1.0);

    // Every element: what is read.
    using Read = std::function<QSize()>;
    // The helpers return functions and not sizes, so one table can be read at each of the three
    // scales.
    auto fixed = [](QWidget* x) { return Read([x] { return x->size(); }); };
    auto icon = [](QAbstractButton* b) { return Read([b] { return b->iconSize(); }); };
    const QList<QPair<const char*, Read>> table = {
        { "people button", fixed(a.peopleButton()) },
        { "people icon", icon(a.peopleButton()) },
        { "content button", fixed(a.contentButton()) },
        { "content icon", icon(a.contentButton()) },
        { "chat button", fixed(a.chatButton()) },
        { "questions button", fixed(a.questionsButton()) },
        { "hand button", fixed(a.handButton()) },
        { "hand icon", icon(a.handButton()) },
        { "applause button", fixed(a.applauseButton()) },
        { "whiteboard button", fixed(a.whiteboardButton()) },
        { "snapshot button", fixed(a.snapButton()) },
        { "share button", fixed(a.shareButton()) },
        { "room-key button", fixed(a.roomKeyButton()) },
        { "record button", fixed(a.recordButton()) },
        { "delete-all button", fixed(a.deleteAllButton()) },
        { "configuration button", fixed(a.toolConfigButton()) },
        { "configuration icon", icon(a.toolConfigButton()) },
        { "more-buttons toggle", fixed(a.moreButton()) },
        { "more-buttons icon", icon(a.moreButton()) },
        { "settings button", fixed(a.settingsButton()) },
        { "share-window button", fixed(a.shareWindowButton()) },
        { "health icon", icon(a.healthButton()) },
        { "minimise button", fixed(a.minButton()) },
        { "maximise button", fixed(a.maxButton()) },
        { "close button", fixed(a.closeButton()) },
        { "close icon", icon(a.closeButton()) },
        { "microphone bar", fixed(a.micLevelBar()) },
        { "speaker bar", fixed(a.speakerLevelBar()) },
        { "third level bar", fixed(a.bridgeLevelBar()) },
        { "microphone icon", icon(a.micButton()) },
        { "content menu button", fixed(a.contentMenuButton()) },
        { "export progress bar", fixed(a.exportProgressBar()) },
        { "spacer", [&a] { return a.statusBarSpacer()->sizeHint(); } },
        { "tool-bar row maximum", [&a] { return QSize(1, a.toolbarRow()->maximumHeight()); } },
        { "hand-up minimum", [&a] { return QSize(1, a.handUpSection()->minimumHeight()); } },
        { "content pane minimum", [&a] { return QSize(1, a.contentPane()->minimumHeight()); } },
        { "timer minimum", [timer] { return QSize(1, timer->minimumHeight()); } },
        { "recording status width", [&a] { return QSize(1, a.recordingStatusLabel()->maximumWidth()); } },
    };
    QList<QSize> atOne;
    for (const auto& row : table)
        atOne << row.second();
    // One absolute size as an anchor: were everything 0, doubling and halving would hold as well.
    EXPECT_EQ(atOne.at(0), QSize(40, 36));

    testsupport::LogCapture log;
    scaleTo(w, 2.0);
    // Exactly one message shows that the change was handled once, although rescaling the widgets
    // can itself cause further resizes.
    EXPECT_EQ(log.count(QStringLiteral("RoomWidget::resizeEvent: scaling changed: 1 to 2")), 1);
    EXPECT_EQ(log.count(QStringLiteral("RoomWidget::applyScreenScaleFactor: m_currentScreenScaleFactor = 2")), 1);
    for (int i = 0; i < table.size(); ++i) {
        const QSize one = atOne.at(i);
        // Rows that measure a single value carry it as the height, with a width of 1 as a marker
        // that must not be doubled: (1, 70) is expected to become (1, 140).
        const QSize expected(one.width() == 1 ? 1 : one.width() * 2, one.height() * 2);
        EXPECT_EQ(table.at(i).second(), expected) << table.at(i).first;
    }
    EXPECT_TRUE(a.avStyle(true, true).contains(QStringLiteral("border-radius: 40px;")));

    log.clear();
    scaleTo(w, 1.0);
    EXPECT_EQ(log.count(QStringLiteral("RoomWidget::resizeEvent: scaling changed: 2 to 1")), 1);
    // The sizes must come back exactly. Any rounding error carried over from the way up would show
    // here.
    for (int i = 0; i < table.size(); ++i)
        EXPECT_EQ(table.at(i).second(), atOne.at(i)) << table.at(i).first;
    EXPECT_TRUE(a.avStyle(false, false).contains(QStringLiteral("border-radius: 20px;")));
    // No change, no rescaling.
    log.clear();
    w->relayout();
    EXPECT_EQ(log.count(QStringLiteral("scaling changed")), 0);
    // Three entries for four layouts: the last relayout() found the same factor and did not call
    // the view.
    EXPECT_EQ(timer->factors, QList<double>({ 1.0, 2.0, 1.0 }));
    delete timer;
}

class OverlayTest : public RoomWidgetTest {
protected:
    void SetUp() override
    {
        // The base version sets the product name, which the window reads when it is made in the
        // next step.
        RoomWidgetTest::SetUp();
        w = make();
        a = std::make_unique<RoomWidgetTestAccess>(w);
        w->factor = 1.0;
        w->setMinimumSize(0, 0);
        w->show();
        // Events are handled before relayout(), because the floating strips are placed by the
        // geometry of rows that the layout must have settled first. Each test starts from this
        // state: scale 1, tool bar expanded, no animation.
        w->resize(1200, 700);
        QCoreApplication::processEvents();
        w->relayout();
    }

    // In window coordinates, as the strips are children of the window and the button is not.
    int configX() const { return a->toolConfigButton()->mapTo(w, QPoint(0, 0)).x(); }
    int reserved() const
    {
        // Adds up the three widths whether the buttons show or not; the media strip leaves this
        // room free at the right edge.
        return a->healthButton()->width() + a->settingsButton()->width() + a->shareWindowButton()->width();
    }
    int top() const { return a->toolbarRow()->y() + 2; }

    // Points at the window owned by room, so it must not be used after TearDown().
    ProbeRoom* w = nullptr;
    std::unique_ptr<RoomWidgetTestAccess> a;
};

TEST_F(OverlayTest, ExpandedAndCollapsedWithoutAnimation)
{
    QWidget* holder = a->toolbarHolder();
    QWidget* media = a->mediaButtons();
    auto* popup = new QWidget(w);
    popup->resize(220, 90);
    w->setMicPopup(popup);
    w->relayout();
    const QPushButton* toggle = a->moreButton();
    // The holder starts 12 px to the right of the toggle. The toggle's y counts within the row, so
    // the row's own y is added.
    EXPECT_EQ(holder->pos(), QPoint(toggle->x() + toggle->width() + 12, a->toolbarRow()->y() + toggle->y() - 2));
    EXPECT_EQ(holder->size(), holder->sizeHint());
    // The media strip fills what is left between 50 px past the configuration button and the
    // reserved buttons. If configX() were 600 and reserved() 120, it would be 1200 - 600 - 50 -
    // 120 = 430 wide.
    EXPECT_EQ(media->geometry(),
        QRect(configX() + 50, top(), w->width() - configX() - 50 - reserved(), media->sizeHint().height()));
    const QRect bar = a->micLevelBar()->geometry();
    // The popup hangs 1 px below the microphone bar and starts 200 px to its left, so of its 220
    // px the last 20 reach past the bar's left edge.
    EXPECT_EQ(popup->pos(), QPoint(media->x() + bar.x() - 200, media->y() + bar.y() + bar.height() + 1));
    EXPECT_EQ(popup->size(), QSize(220, 90));

    w->setToolbarExpanded(false);
    w->relayout();
    // Collapsed without animation, the holder keeps one pixel column in the window: a width of 400
    // gives x = -399, and its last column lies at 0.
    EXPECT_EQ(holder->pos(), QPoint(1 - holder->width(), top()));
    EXPECT_EQ(media->geometry(), QRect(50, top(), w->width() - 50 - reserved(), media->sizeHint().height()));
    EXPECT_EQ(popup->pos(), QPoint(50 + 135, top() + bar.height() + 1));
    // No animation object exists as long as animating was never switched on; the strips were moved
    // directly.
    EXPECT_EQ(w->geometryAnimation(holder), nullptr);
}

TEST_F(OverlayTest, AnimatedMovesEndWhereTheyShould)
{
    QWidget* holder = a->toolbarHolder();
    QWidget* media = a->mediaButtons();
    const QRect expandedHolder = holder->geometry();
    const QRect expandedMedia = media->geometry();
    // Switched on only after the expanded places have been noted, which serve below as the start
    // and, later, as the goal.
    w->setAnimateOverlays(true);

    // Collapse: the holder slides out to the left, the media buttons to x = 50, in 500 ms.
    w->setToolbarExpanded(false);
    w->relayout();
    QPropertyAnimation* holderMove = w->geometryAnimation(holder);
    QPropertyAnimation* mediaMove = w->geometryAnimation(media);
    ASSERT_NE(holderMove, nullptr);
    ASSERT_NE(mediaMove, nullptr);
    EXPECT_EQ(holderMove->duration(), 500);
    EXPECT_EQ(holderMove->startValue().toRect(), expandedHolder);
    // An animated holder goes 50 px further out than one moved directly: with a width of 400 it
    // ends at -449, not at -399.
    EXPECT_EQ(holderMove->endValue().toRect().topLeft(), QPoint(1 - holder->sizeHint().width() - 50, top()));
    EXPECT_EQ(mediaMove->endValue().toRect().x(), 50);
    // Not there yet; then driven to the end.
    EXPECT_EQ(holder->geometry(), expandedHolder);
    // Jumps to the end of the animation, which sets the final geometry without waiting for real
    // time.
    holderMove->setCurrentTime(500);
    mediaMove->setCurrentTime(500);
    EXPECT_EQ(holder->x(), 1 - holder->sizeHint().width() - 50);
    EXPECT_EQ(media->x(), 50);

    // Expand again in 250 ms.
    w->setToolbarExpanded(true);
    w->relayout();
    // Read through the pointer fetched before the collapse, so the window must reuse its animation
    // object for the way back and not replace it.
    EXPECT_EQ(holderMove->duration(), 250);
    EXPECT_EQ(holderMove->endValue().toRect(), expandedHolder);
    holderMove->setCurrentTime(250);
    mediaMove->setCurrentTime(250);
    EXPECT_EQ(holder->geometry(), expandedHolder);
    EXPECT_EQ(media->geometry(), expandedMedia);
}

TEST_F(OverlayTest, NarrowWindowIsHeldAtTheMinimumWidth)
{
    QWidget* holder = a->toolbarHolder();
    QWidget* media = a->mediaButtons();
    // Two demands on the width, of which the larger counts: both strips and the reserved buttons
    // side by side, or the media strip from its expanded place onwards with the reserved buttons
    // behind it.
    const int formula = holder->sizeHint().width() + media->sizeHint().width() + reserved();
    const int whole = configX() + 50 + media->sizeHint().width() + reserved();
    // The health button is the first fixed button of the row that shows (settings waits for its feature).
    a->healthButton()->show();
    // Far below what the tool bar needs, so the minimum must win over the requested 300.
    w->resize(300, 600);
    QCoreApplication::processEvents();
    w->relayout();
    EXPECT_EQ(w->minimumWidth(), qMax(formula, whole));
    EXPECT_GE(w->width(), w->minimumWidth());
    // The media buttons show whole and end before the fixed buttons of the row.
    EXPECT_GE(media->width(), media->sizeHint().width());
    EXPECT_LE(media->geometry().right(), a->healthButton()->mapTo(w, QPoint(0, 0)).x());
}

TEST_F(OverlayTest, ShareWindowHintFollowsItsButton)
{
    a->shareWindowButton()->show();
    auto* hint = new QWidget(w);
    hint->resize(160, 40);
    hint->show();
    w->setShareWindowHint(hint);
    w->relayout();
    QPushButton* b = a->shareWindowButton();
    const int centre = b->mapTo(w, QPoint(0, 0)).x() + b->width() / 2;
    // The hint's right edge lies 40 px past the middle of the button, so at 160 px wide it starts
    // 120 px before the middle.
    EXPECT_EQ(hint->x() + hint->width(), centre + 40);
    // The hint ends level with the lower edge of the icon, not of the button: a button 36 high
    // with an icon of 26 would lift it by 5.
    EXPECT_EQ(
        hint->y() + hint->height(), a->toolbarRow()->geometry().bottom() - (b->height() - b->iconSize().height()) / 2);
    EXPECT_EQ(hint->size(), QSize(160, 40));

    // The window grows: the hint moves with its button.
    w->resize(w->width() + 100, w->height());
    QCoreApplication::processEvents();
    w->relayout();
    // The button's place is read anew, since it moved with the window's right edge and the earlier
    // centre no longer holds.
    EXPECT_EQ(hint->x() + hint->width(), b->mapTo(w, QPoint(0, 0)).x() + b->width() / 2 + 40);
    // A hidden hint stays where it is.
    hint->hide();
    const QPoint kept = hint->pos();
    w->resize(w->width() + 50, w->height());
    QCoreApplication::processEvents();
    w->relayout();
    EXPECT_EQ(hint->pos(), kept);
}

} // namespace
