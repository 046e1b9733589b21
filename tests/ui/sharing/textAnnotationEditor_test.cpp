// The editor of text annotations on a media tile: typing and its reports, the size it takes, the font
// buttons, the colour dialog and the delete button of its tool bar; and how a tile with annotations of
// every kind looks at both scales.
#include "mediaTestSupport.h"
#include "store/permissionIds.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "ui/sharing/myAnnotation.h"
#include "ui/sharing/wbEdit.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QColorDialog>
#include <QFocusEvent>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <cmath>

using namespace mediatest;

namespace {

// Records what the tile is told instead of acting on it: neither override calls the base class.
// The three report lists grow together, so the same index in each belongs to the same report.
class HookTile : public MediaWidget {
public:
    using MediaWidget::MediaWidget;
    void annotationChanged(MyAnnotation* a, bool final) override
    {
        reports << a->text;
        finals << final;
        // The second point is copied at the moment of the report, so a later change of the box
        // cannot alter it. An annotation with fewer than two points adds a null point, which keeps
        // the lists in step.
        secondPoints << (a->points.size() > 1 ? a->points[1] : QPoint());
    }
    // The annotation itself stays in place, so a test can still compare its id after a deletion
    // was asked for.
    void deleteAnnotation(const Guid& id) override { deleted << id; }
    QStringList reports;
    QList<bool> finals;
    QList<QPoint> secondPoints;
    QList<Guid> deleted;
};

// A tile with one text annotation, ready for the editor without needing a paint: owner, stream,
// size and picture geometry are given by hand.
struct TextTile {
    // The comma expression runs initFoundationResources() before the room is built, which a
    // separate statement in the body would be too late to do.
    explicit TextTile(const QString& text = QString(), double fontSize = 18)
        : room((initFoundationResources(), std::make_unique<TileRoom>()))
        , tile(std::make_unique<HookTile>(room.get()))
    {
        // Granted before the annotation is added; the typing tests rely on the editor not being
        // read-only.
        grant(*room, { RoomPermission::DrawingTools });
        tile->setStreamType(StreamCamera);
        tile->setOwner(4242, 3);
        tile->resize(640, 360);
        // The displayed picture fills the 640 x 360 tile at scale 1, so font sizes and positions
        // in the tests need no further conversion.
        tile->surface()->setDisplayedGeometry(640, 360, 1.0f, 1.0f);
        annotation = new MyAnnotation();
        annotation->id.bytes[0] = 7;
        annotation->kind = Annotation::KindText;
        annotation->text = text;
        annotation->fontSize = fontSize;
        // Points are in thousandths of the picture, not pixels: (100, 200) on 640 x 360 lies at
        // (64, 72), and (300, 300) at (192, 108).
        annotation->points = { QPoint(100, 200), QPoint(300, 300) };
        tile->addAnnotation(annotation, -1);
    }
    WBedit* editor() const { return annotation->editor(); }
    MediaSurface* surface() const { return tile->surface(); }
    // Declared before the tile, so it is destroyed after it: the tile holds a plain pointer to the
    // room.
    std::unique_ptr<TileRoom> room;
    std::unique_ptr<HookTile> tile;
    MyAnnotation* annotation = nullptr;
};

TEST(TextAnnotationEditor, ABurstOfTypingIsReportedOnce)
{
    TextTile t;
    t.tile->show();
    // Selecting is what brings up the editor; the typing below needs it shown and writable.
    t.tile->selectAnnotation(t.annotation);
    ASSERT_FALSE(t.editor()->isHidden());
    ASSERT_FALSE(t.editor()->isReadOnly());
    QTest::keyClicks(t.editor(), QStringLiteral("hello"));
    // Five keys and still no report: typing marks an update as pending and leaves it to the timer.
    EXPECT_TRUE(t.tile->reports.isEmpty());
    EXPECT_TRUE(t.editor()->updatePending());
    EXPECT_TRUE(t.editor()->reportTimer()->isActive());
    EXPECT_EQ(t.editor()->reportTimer()->interval(), WBedit::kReportDelayMs);

    // The burst's timer runs out.
    t.editor()->reportTimer()->stop();
    t.editor()->updateTimer();
    ASSERT_EQ(t.tile->reports, QStringList({ QStringLiteral("hello") }));
    EXPECT_EQ(t.tile->finals, QList<bool>({ true }));
    EXPECT_EQ(t.annotation->text, QStringLiteral("hello"));
    EXPECT_FALSE(t.editor()->updatePending());
    // The editor grew with the text and the annotation's box with it.
    EXPECT_GT(t.editor()->width(), 36);
    // The annotation's second point is the editor's bottom right corner, turned back from pixels
    // into thousandths. If the two drifted apart, the box sent to others would not fit the text.
    EXPECT_EQ(t.annotation->points[1],
        t.surface()->widgetToPermille(t.editor()->pos() + QPoint(t.editor()->width(), t.editor()->height())));
}

TEST(TextAnnotationEditor, LeavingTheEditorReportsAtOnce)
{
    TextTile t;
    t.tile->show();
    t.tile->selectAnnotation(t.annotation);
    QTest::keyClicks(t.editor(), QStringLiteral("ab"));
    // Sent straight to the editor, so the test does not depend on which window has the focus.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(t.editor(), &out);
    EXPECT_EQ(t.tile->reports, QStringList({ QStringLiteral("ab") }));
    // Leaving takes over the timer's work. Were the timer left running, the same text would be
    // reported a second time.
    EXPECT_FALSE(t.editor()->reportTimer()->isActive());
    EXPECT_FALSE(t.editor()->updatePending());
}

TEST(TextAnnotationEditor, AnEmptyEditorTakesOneLine)
{
    TextTile t;
    // The height is taken from the document's own layout of its first block, which exists even
    // when the document has no text.
    const int line
        = int(t.editor()->document()->documentLayout()->blockBoundingRect(t.editor()->document()->begin()).height());
    EXPECT_GE(line, QFontMetrics(t.editor()->font()).height());
    // Height is 16 above the line and 4 below it in the sum: a line of 30 pixels gives an editor
    // of 36 x 50.
    EXPECT_EQ(t.editor()->size(), QSize(36, 16 + line + 4));
}

TEST(TextAnnotationEditor, FontButtonsStepWithinTheirBounds)
{
    struct Case {
        bool bigger;
        double from;
        double to;
    };
    // Steps are 2 points, and the limit is tested on the size before the step, not after it. So 50
    // and 6 stay as they are, while 49 goes to 51 and 7 goes to 5.
    const Case cases[]
        = { { true, 48, 50 }, { true, 50, 50 }, { true, 49, 51 }, { false, 8, 6 }, { false, 6, 6 }, { false, 7, 5 } };
    for (const Case& c : cases) {
        TextTile t(QStringLiteral("x"), c.from);
        t.tile->selectAnnotation(t.annotation);
        QPushButton* button
            = c.bigger ? t.surface()->textToolBar()->biggerButton() : t.surface()->textToolBar()->smallerButton();
        const QPoint before = t.annotation->points[1];
        button->click();
        EXPECT_DOUBLE_EQ(t.annotation->fontSize, c.to) << c.from;
        // A click at the limit changes nothing and therefore sends nothing.
        EXPECT_EQ(t.tile->reports.size(), c.from == c.to ? 0 : 1) << c.from;
        if (c.from != c.to) {
            // The report carries the box before the editor was refitted.
            EXPECT_EQ(t.tile->secondPoints.first(), before);
            // The editor's font equals the annotation's size only because the picture scale is 1
            // in this fixture.
            EXPECT_DOUBLE_EQ(t.editor()->font().pointSizeF(), c.to);
        }
    }
}

TEST(TextAnnotationEditor, ButtonsDoNothingWithoutASelection)
{
    // The annotation is on the tile but never selected, so the buttons have nothing to act on and
    // must leave it alone.
    TextTile t(QStringLiteral("x"), 20);
    t.surface()->textToolBar()->biggerButton()->click();
    t.surface()->textToolBar()->deleteButton()->click();
    EXPECT_DOUBLE_EQ(t.annotation->fontSize, 20);
    EXPECT_TRUE(t.tile->deleted.isEmpty());
}

TEST(TextAnnotationEditor, TheTextFollowsThePictureScale)
{
    struct Case {
        float scale;
        double shown;
    };
    // The shown size is the annotation's size times the scale, but at least 2 points: 20 x 0.5 =
    // 10, 20 x 0.1 = 2, and 20 x 0.05 = 1 is raised to 2.
    const Case cases[] = { { 1.0f, 20 }, { 0.5f, 10 }, { 0.1f, 2 }, { 0.05f, 2 } };
    for (const Case& c : cases) {
        TextTile t(QStringLiteral("abc"), 20);
        t.surface()->setDisplayedGeometry(640, 360, c.scale, c.scale);
        // The font is applied explicitly after the scale is set, so the check does not depend on
        // when a paint or layout would do it.
        t.surface()->applyTextFont(t.annotation);
        EXPECT_NEAR(t.editor()->font().pointSizeF(), c.shown, 0.01) << c.scale;
        // The first fragment of the first block. A character format overrides the widget's font,
        // so both have to follow the scale; the text must not be empty, or there would be no
        // fragment to read.
        const QTextCharFormat format = t.editor()->document()->begin().begin().fragment().charFormat();
        EXPECT_NEAR(format.fontPointSize(), c.shown, 0.01) << c.scale;
    }
}

TEST(TextAnnotationEditor, ATextEnteringWithoutASizeGetsSixteen)
{
    // Zero stands for a missing size and is replaced when the annotation is added, before anything
    // is drawn or selected.
    TextTile t(QStringLiteral("x"), 0);
    EXPECT_DOUBLE_EQ(t.annotation->fontSize, 16);
}

TEST(TextAnnotationEditor, DeleteOnTheToolBarAsksTheTileAndEndsTheSelection)
{
    TextTile t(QStringLiteral("bye"));
    t.tile->selectAnnotation(t.annotation);
    t.surface()->textToolBar()->deleteButton()->click();
    // The tile is asked exactly once, and the selection ends even though the recording tile does
    // not remove the annotation.
    ASSERT_EQ(t.tile->deleted.size(), 1);
    EXPECT_TRUE(t.tile->deleted.first() == t.annotation->id);
    EXPECT_FALSE(t.tile->hasSelection());
}

TEST(TextAnnotationEditor, TheColourDialogRecoloursOnlyWhenAnswered)
{
    for (const bool accept : { true, false }) {
        TextTile t(QStringLiteral("abc"));
        t.tile->show();
        t.tile->selectAnnotation(t.annotation);
        // Installed before the click, so it is waiting when the dialog opens. It picks the new
        // colour in both runs, so the rejected run proves that a colour merely tried in the dialog
        // is not applied.
        ModalAnswerer* answerer = answerNextModal<QColorDialog>([accept](QColorDialog* dialog) {
            dialog->setCurrentColor(QColor(0, 120, 10));
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        t.surface()->textToolBar()->colourButton()->click();
        // The click returns while the dialog is still open, which allows it to be examined before
        // the answer arrives; it starts with the annotation's present colour, black.
        ASSERT_NE(t.surface()->colorDialog(), nullptr);
        EXPECT_EQ(t.surface()->colorDialog()->currentColor(), QColor(0, 0, 0));
        EXPECT_TRUE(t.surface()->colorDialog()->isModal());
        // At most 1000 rounds, so an answer that never comes fails the test instead of hanging it.
        for (int i = 0; i < 1000 && !answerer->answered(); ++i)
            QApplication::processEvents();
        ASSERT_TRUE(answerer->answered());
        // Lets pending events finish, after which the surface must no longer hold the dialog.
        settle();
        EXPECT_EQ(t.surface()->colorDialog(), nullptr);
        if (accept) {
            EXPECT_EQ(QColor(t.annotation->red, t.annotation->green, t.annotation->blue), QColor(0, 120, 10));
            EXPECT_EQ(t.tile->reports.size(), 1);
            // The new colour has to reach the characters already typed, not just the annotation's
            // own fields.
            EXPECT_EQ(t.editor()->document()->begin().begin().fragment().charFormat().foreground().color(),
                QColor(0, 120, 10));
        } else {
            EXPECT_EQ(QColor(t.annotation->red, t.annotation->green, t.annotation->blue), QColor(0, 0, 0));
            EXPECT_TRUE(t.tile->reports.isEmpty());
        }
        // The answerer belongs to the test here and is freed at the end of each run.
        delete answerer;
    }
}

TEST(TextAnnotationEditor, TheTileMayGoWhileTheColourDialogIsOpen)
{
    // A QPointer turns null when its object is destroyed, so it can be read after the tile has
    // gone.
    QPointer<QColorDialog> dialog;
    {
        TextTile t(QStringLiteral("abc"));
        t.tile->selectAnnotation(t.annotation);
        t.surface()->textToolBar()->colourButton()->click();
        dialog = t.surface()->colorDialog();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
    }
    // The block above destroyed the tile with the dialog open; pending events are run before
    // checking that the dialog went too.
    settle();
    EXPECT_TRUE(dialog.isNull());
}

TEST(TextAnnotationEditor, PlacementRunsNowAndOnceMoreLater)
{
    TextTile t(QStringLiteral("abc"));
    t.tile->runLayoutPass();
    EXPECT_TRUE(t.tile->textPlacementPending());
    // Moved away from its place at (64, 72), so the next check passes only if the layout pass
    // really puts it back.
    t.editor()->move(0, 0);
    t.tile->runLayoutPass(); // the pending one is not doubled
    EXPECT_TRUE(t.tile->textPlacementPending());
    EXPECT_EQ(t.editor()->pos(), MediaSurface::permilleToWidget(t.annotation->points[0], 0, 0, 640, 360));
    t.editor()->move(0, 0);
    // Called by hand in place of the delayed call. It clears the pending mark, so a later layout
    // pass can schedule a new one.
    t.tile->moveTextWidgets(); // the delayed placement
    EXPECT_FALSE(t.tile->textPlacementPending());
    EXPECT_EQ(t.editor()->pos(), MediaSurface::permilleToWidget(t.annotation->points[0], 0, 0, 640, 360));
}

// ---- The look ----

MyAnnotation* drawn(uint8_t id, int kind, QVector<QPoint> points, QColor colour, const QString& text = QString())
{
    // Builds an annotation without adding it, so a caller can still set the rotation or picture
    // before the tile sees it, or keep the pointer to select it later.
    auto* a = new MyAnnotation();
    a->id.bytes[0] = id;
    a->kind = kind;
    a->points = std::move(points);
    a->red = uint8_t(colour.red());
    a->green = uint8_t(colour.green());
    a->blue = uint8_t(colour.blue());
    a->text = text;
    return a;
}

TEST(TileAnnotationLook, EveryKindAndATextWithItsToolBar)
{
    testsupport::runAtBothScales([] {
        initFoundationResources();
        auto room = std::make_unique<TileRoom>();
        grant(*room, { RoomPermission::DrawingTools });
        // Declared after the room, so it is destroyed first; it uses a plain pointer to the room.
        MediaWidget tile(room.get());
        tile.setStreamType(StreamCamera);
        tile.setOwner(4242, 3);
        tile.resize(640, 360);
        tile.setStretch(true);
        tile.setPaused(false);
        tile.show();
        // 1280 x 720 has the same proportions as the 640 x 360 tile.
        tile.showImage(fourColours(1280, 720));
        settle();
        tile.surface()->repaint(); // the picture's geometry comes from a paint

        const QColor white(255, 255, 255);
        tile.addAnnotation(drawn(1, Annotation::KindPencil,
                               { QPoint(40, 60), QPoint(80, 120), QPoint(120, 80), QPoint(160, 140) }, white),
            -1);
        tile.addAnnotation(drawn(2, Annotation::KindHighlighter,
                               { QPoint(40, 250), QPoint(200, 250), QPoint(220, 300) }, QColor(255, 255, 0)),
            -1);
        tile.addAnnotation(drawn(3, Annotation::KindLine, { QPoint(250, 60), QPoint(420, 160) }, white), -1);
        tile.addAnnotation(drawn(4, Annotation::KindOval, { QPoint(560, 60), QPoint(700, 220) }, white), -1);
        // Drawn upright first, then turned by 15 before it is added, so the first paint already
        // shows it rotated.
        MyAnnotation* turned = drawn(5, Annotation::KindRectangle, { QPoint(750, 60), QPoint(950, 200) }, white);
        turned->rotation = 15;
        tile.addAnnotation(turned, -1);
        tile.addAnnotation(
            drawn(7, Annotation::KindFilledOval, { QPoint(50, 600), QPoint(180, 800) }, QColor(255, 128, 0)), -1);
        tile.addAnnotation(
            drawn(8, Annotation::KindFilledRectangle, { QPoint(220, 600), QPoint(360, 800) }, QColor(0, 200, 255)), -1);
        MyAnnotation* picture = drawn(9, Annotation::KindImage, { QPoint(400, 600), QPoint(520, 850) }, white);
        picture->picture = QPixmap(QStringLiteral(":sharedWidgets/trash.png"));
        tile.addAnnotation(picture, -1);
        QVector<QPoint> nib;
        // Thirty points from x = 560 to 560 + 12 x 29 = 908, swinging up to 60 either side of y =
        // 880. Dividing by 4.0 keeps the fraction; with whole numbers the curve would turn into
        // steps.
        for (int i = 0; i < 30; ++i)
            nib << QPoint(560 + 12 * i, 880 - int(60 * std::sin(i / 4.0)));
        tile.addAnnotation(drawn(10, Annotation::KindCalligraphy, nib, QColor(255, 0, 255)), -1);
        tile.addAnnotation(drawn(11, Annotation::KindAnalysisBox, { QPoint(620, 380), QPoint(900, 640) }, white,
                               QStringLiteral("person 0.93")),
            -1);
        MyAnnotation* oval = drawn(12, Annotation::KindOval, { QPoint(250, 320), QPoint(380, 460) }, QColor(0, 255, 0));
        tile.addAnnotation(oval, -1);
        // Starts at 420 thousandths of the height, about 151 pixels down, which leaves room above
        // it for the tool bar that must stay inside the surface.
        MyAnnotation* text = drawn(
            6, Annotation::KindText, { QPoint(120, 420), QPoint(300, 500) }, white, QStringLiteral("Look here"));
        tile.addAnnotation(text, -1);
        // A second text, not selected, painted by the surface.
        tile.addAnnotation(drawn(13, Annotation::KindText, { QPoint(420, 300), QPoint(600, 360) }, QColor(255, 255, 0),
                               QStringLiteral("painted text")),
            -1);
        tile.selectAnnotation(text);
        settle();

        // An empty path means that no picture was saved.
        const QString path = testsupport::saveGrab(&tile, QStringLiteral("tileAnnotations"));
        EXPECT_FALSE(path.isEmpty());

        WBTextToolBar* bar = tile.surface()->textToolBar();
        ASSERT_TRUE(bar->isVisible());
        // The bar stands a fixed distance above the editor and shares its left edge, so both must
        // be placed before this is read; settle() sees to that.
        EXPECT_EQ(bar->pos(), text->editor()->pos() - QPoint(0, MediaSurface::kToolBarAbove));
        const QRect inSurface(QPoint(0, 0), tile.surface()->size());
        EXPECT_TRUE(inSurface.contains(bar->geometry()));
        EXPECT_GE(bar->width(), bar->sizeHint().width());
        EXPECT_GE(bar->height(), bar->sizeHint().height());
        for (QPushButton* b : bar->findChildren<QPushButton*>()) {
            EXPECT_EQ(b->size(), QSize(22, 22));
            // mapTo() gives the position within the bar even if a button sits in a nested widget;
            // its full 22 x 22 must fit, so no button is cut off.
            EXPECT_TRUE(QRect(QPoint(0, 0), bar->size()).contains(QRect(b->mapTo(bar, QPoint(0, 0)), b->size())));
        }

        // The oval selected instead: its dotted frame, the text back on the surface.
        tile.selectAnnotation(oval);
        settle();
        EXPECT_TRUE(text->editor()->isHidden());
        EXPECT_FALSE(bar->isVisible());
        EXPECT_FALSE(testsupport::saveGrab(&tile, QStringLiteral("tileAnnotationsShapeSelected")).isEmpty());
    });
}

} // namespace
