// The centre stage's tool bar over a recording stand-in of the room window and its whiteboard: tools,
// colours, pointers, erasing, paging, visibility, shortcuts, printing through real printers, the export
// name, and pictures at both scales.
#include "base/globals.h"
#include "store/permissionIds.h"
#include "support/lookChecks.h"
#include "support/modalAnswerer.h"
#include "support/printedPages.h"
#include "support/requiredTools.h"
#include "support/runUntil.h"
#include "support/scaledRuns.h"
#include "ui/content/centerStage.h"
#include "ui/content/centerStageToolBar.h"
#include "ui/foundation/sharedFonts.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using testsupport::runUntil;

namespace {

// The enum's integer value is the index here, so the nine names must stand in the order of
// StageTool's values. A tool added there needs its name at the same place, or the expected strings
// no longer match and an index past the end is read.
QString toolName(StageTool tool)
{
    static const char* names[]
        = { "text", "pencil", "calligraphy", "hiliter", "oval", "filledOval", "square", "filledSquare", "line" };
    return QLatin1String(names[int(tool)]);
}

// The whiteboard as the stage drives it: every call written down.
class RecordingBoard : public QWidget, public StageBoard {
public:
    using QWidget::QWidget;
    // Kept in call order. Tests compare the whole list, so a missing, extra or reordered call
    // fails, not just a wrong one.
    QStringList calls;
    // The last colour handed over, given back by annotationColor(). Until then it is a default
    // QColor, which is invalid.
    QColor colour;
    // Null until a test fills it. The printing tests must set it before they print, because
    // renderToPixmap() hands out just this.
    QPixmap picture;
    void reset() override { }
    void setBackgroundPixmap(const QPixmap&, bool) override { }
    void setItemId(const Guid&) override { }
    Guid itemId() const override { return Guid(); }
    void setImageBased(bool) override { }
    void setTool(StageTool tool) override { calls << QStringLiteral("tool ") + toolName(tool); }
    void setAnnotationColor(const QColor& c) override
    {
        colour = c;
        // QColor::name() gives lower case "#rrggbb" without the alpha, so Qt::red is written
        // "colour #ff0000" and a change in opacity alone would not show.
        calls << QStringLiteral("colour ") + c.name();
    }
    void setPointerType(int type) override { calls << QStringLiteral("pointer %1").arg(type); }
    void setFitToView(bool) override { }
    // The on or off at the end sets this apart from setTool(), which logs the bare name: "tool
    // pencil on" here, "tool pencil" there.
    void setDrawingTool(StageTool tool, bool on) override
    {
        calls << QStringLiteral("tool %1 %2").arg(toolName(tool), on ? "on" : "off");
    }
    void setSelectTool() override { calls << QStringLiteral("select"); }
    QColor annotationColor() const override { return colour; }
    void eraseAllAnnotations() override { calls << QStringLiteral("erase"); }
    // Not logged, so rendering for a print adds nothing to the calls.
    QPixmap renderToPixmap() override { return picture; }
    QSize drawingAreaSize() const override { return size(); }
};

// The room window as the stage sees it.
class RecordingHost : public StageHost {
public:
    // A log of its own, apart from the board's. The fixture's boardAndTiles() joins the two.
    QStringList calls;
    // Looked up on every stagePermission() call, so a test can grant or withdraw a permission in
    // the middle of a step and the next question sees it.
    std::set<RoomPermission> granted;
    // Answers both mediaTileCount() and videoStreamCount(), so the two can't disagree in these
    // tests.
    int streams = 0;
    bool inUse = false;
    bool viewsHidden = true;
    // What roomOpen() answers. Tests set it to false while a dialog is open to act out a room that
    // closes meanwhile.
    bool open = true;
    QWidget* parent = nullptr;
    // Whatever was last passed to setPrintDialog(). Tests expect the dialog here while it is open
    // and null once printing is over.
    QWidget* printDialog = nullptr;
    QString itemName;

    void moveCameraTiles(QWidget*) override { }
    int cameraTileCount() const override { return 0; }
    void dockVideoPanelLeft(QWidget*) override { }
    void cleanLeftPane(bool) override { }
    void cleanCenterStage() override { }
    int stageItemType() override { return -1; }
    bool stagePermission(RoomPermission p) const override { return granted.count(p) > 0; }
    int mediaTileCount() const override { return streams; }
    void applyTileTools(const StageToolState&) override { }
    // The flag is formatted as a number, so switching the fit off reads "tiles fit 0".
    void setTileStretch(bool fit) override { calls << QStringLiteral("tiles fit %1").arg(fit); }
    void setTileTool(StageTool tool, bool on) override
    {
        calls << QStringLiteral("tiles %1 %2").arg(toolName(tool), on ? "on" : "off");
    }
    void setTileSelectTool() override { calls << QStringLiteral("tiles select"); }
    void setTileAnnotationColor(const QColor& c) override { calls << QStringLiteral("tiles colour ") + c.name(); }
    void eraseTileAnnotations() override { calls << QStringLiteral("tiles erase"); }
    // The suffix appears only when the own pointer is to be hidden: kind 0 with the flag gives
    // "tiles pointer 0 hide", without it "tiles pointer 0".
    void setTilePointerType(int kind, bool hideOwn) override
    {
        calls << QStringLiteral("tiles pointer %1%2").arg(kind).arg(hideOwn ? " hide" : "");
    }
    void sendBoardPointer(int x, int y, int kind) override
    {
        calls << QStringLiteral("board pointer %1 %2 %3").arg(x).arg(y).arg(kind);
    }
    int videoStreamCount() const override { return streams; }
    bool centerStageInUse() const override { return inUse; }
    bool centralViewsHidden() const override { return viewsHidden; }
    bool reducedLayout() const override { return false; }
    QWidget* dialogParent() override { return parent; }
    bool roomOpen() const override { return open; }
    void closeRoom() override { calls << QStringLiteral("close room"); }
    void setPrintDialog(QWidget* dialog) override { printDialog = dialog; }
    void pageLeft() override { calls << QStringLiteral("page left"); }
    void pageRight() override { calls << QStringLiteral("page right"); }
    void closeStageContent() override { calls << QStringLiteral("close content"); }
    void openTimeKiller() override { calls << QStringLiteral("game"); }
    QString boardItemName() override { return itemName; }
    // Always reports success and writes no file, so export tests can hand over real paths without
    // leaving anything on the disk.
    bool exportBoardImage(const QString& path) override
    {
        calls << QStringLiteral("export ") + path;
        return true;
    }

    // Empties the log as it reads it, so each check sees only what was called since the one
    // before. Tests also call it just to drop calls made while setting up.
    QStringList take()
    {
        QStringList out = calls;
        calls.clear();
        return out;
    }
};

// A new object on each call. QSettings objects for the same organisation and application share
// their data within a process, so what the tool bar writes can be read here. gProductName is part
// of the key and must be set before the first call.
QSettings settingsStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
}

class StageToolBarTest : public ::testing::Test {
protected:
    // Builds a shown window with the stage and a recording board in it. The order matters: names
    // before settings, settings before the stage, and the window exposed before any test clicks.
    void SetUp() override
    {
        gProductName = QStringLiteral("Palvek");
        gFullProductName = QStringLiteral("Ostrel Palvek");
        QSettings store = settingsStore();
        // Colours saved by an earlier test would otherwise be read by the new tool bar in place of
        // the defaults that the tests name.
        store.clear();
        // Print, Export and Handouts are left out on purpose of the default set; tests that need
        // more add it themselves.
        host.granted = { RoomPermission::Pointers, RoomPermission::DrawingTools, RoomPermission::EraseAnnotations,
            RoomPermission::NavigateContent };
        window = std::make_unique<QWidget>();
        host.parent = window.get();
        auto* layout = new QHBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        stage = new CenterStageWidget(&host, window.get());
        layout->addWidget(stage);
        // A child of the stage, so it is deleted together with the window and never by hand.
        board = new RecordingBoard(stage);
        board->show();
        // One object plays both parts, the StageBoard that takes the calls and the widget that is
        // shown or hidden, so it is passed twice.
        stage->setWhiteBoard(board, board);
        window->resize(900, 500);
        window->show();
        // Mouse clicks and isVisible() checks need a window that is really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        bar()->show();
        stage->layoutStage();
        QApplication::processEvents();
    }
    // The window goes first, while the host it calls into is still alive. Dialogs left open by a
    // failed test are top-level widgets and are cleared next, so that they can't be found by the
    // following test.
    void TearDown() override
    {
        window.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->deleteLater();
        // deleteLater() only posts an event, and no event loop runs here to deliver it, so the
        // deletions are carried out by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CenterStageToolBar* bar() const { return stage->stageToolBar(); }
    // Clicks only while the bar is collapsed, so a second call leaves an expanded bar as it is.
    void expand()
    {
        if (!bar()->expanded())
            QTest::mouseClick(bar()->moreButton(), Qt::LeftButton);
        QApplication::processEvents();
    }
    // The button must be visible, so tests call expand() first. A failed ASSERT here leaves only
    // this helper: the test itself goes on.
    void click(CenterStageToolBar::Button button)
    {
        QToolButton* b = bar()->toolButton(button);
        ASSERT_TRUE(b && b->isVisible()) << int(button);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Returns the board's calls first and the host's after them, then clears both. The order
    // within each log is real, but the order between board and tiles is not: a tile call made
    // before a board call would still be listed after it.
    QStringList boardAndTiles()
    {
        QStringList all = board->calls;
        board->calls.clear();
        for (const QString& c : host.take())
            all << c;
        return all;
    }

    // Declared before the window, so it is destroyed after it even when TearDown() is not reached.
    RecordingHost host;
    std::unique_ptr<QWidget> window;
    // Owned by the window, like the board below; both pointers dangle once TearDown() has reset
    // it.
    CenterStageWidget* stage = nullptr;
    RecordingBoard* board = nullptr;
};

struct ToolCase {
    CenterStageToolBar::Button button;
    StageTool tool;
    // The colour the tool sends when nothing is stored, as a name() string, so it can be compared
    // with the logs and searched for in the style sheet.
    const char* colour;
    // Whether the chosen button wears gradientStyle() instead of solidStyle(). Only the text tool
    // in its default black does.
    bool gradient;
};

// The expected colours hold for empty settings: the text tool has its own black, the highlighter
// its own yellow, and the other seven share the pen colour.
const ToolCase kToolCases[] = {
    { CenterStageToolBar::TextButton, StageTool::Text, "#000000", true },
    { CenterStageToolBar::PencilButton, StageTool::Pencil, "#55aae1", false },
    { CenterStageToolBar::CalligraphyButton, StageTool::Calligraphy, "#55aae1", false },
    { CenterStageToolBar::HiLiterButton, StageTool::HiLiter, "#ffff00", false },
    { CenterStageToolBar::OvalButton, StageTool::Oval, "#55aae1", false },
    { CenterStageToolBar::FilledOvalButton, StageTool::FilledOval, "#55aae1", false },
    { CenterStageToolBar::SquareButton, StageTool::Square, "#55aae1", false },
    { CenterStageToolBar::FilledSquareButton, StageTool::FilledSquare, "#55aae1", false },
    { CenterStageToolBar::LineButton, StageTool::Line, "#55aae1", false },
};

TEST_F(StageToolBarTest, EachToolGoesToTheBoardAndEveryTileAndAgainBackToSelect)
{
    expand();
    for (const ToolCase& c : kToolCases) {
        SCOPED_TRACE(toolName(c.tool).toStdString());
        // Drops what the last round or expand() left in the logs, so the comparison below holds
        // this click alone.
        boardAndTiles();
        click(c.button);
        const QString name = toolName(c.tool);
        // The tool is switched on before its colour is sent, on the board and on the tiles alike.
        EXPECT_EQ(boardAndTiles(),
            QStringList({ QStringLiteral("tool %1 on").arg(name), QStringLiteral("colour %1").arg(c.colour),
                QStringLiteral("tiles %1 on").arg(name), QStringLiteral("tiles colour %1").arg(c.colour) }));
        // activeTool() is the StageTool's integer value, or -1 when no tool is on.
        EXPECT_EQ(bar()->activeTool(), int(c.tool));
        EXPECT_TRUE(bar()->toolAction(c.button)->isChecked());
        EXPECT_FALSE(bar()->toolAction(CenterStageToolBar::SelectButton)->isChecked());
        const QString style = bar()->toolButton(c.button)->styleSheet();
        EXPECT_EQ(style, c.gradient ? bar()->gradientStyle() : bar()->solidStyle());
        EXPECT_TRUE(style.contains(c.colour)) << style.toStdString();
        EXPECT_TRUE(bar()->toolButton(CenterStageToolBar::SelectButton)->styleSheet().isEmpty());

        click(c.button);
        // A second click on the same button switches the tool off and sends no colour. The select
        // button then becomes the checked one, with its own style.
        EXPECT_EQ(boardAndTiles(),
            QStringList({ QStringLiteral("tool %1 off").arg(name), QStringLiteral("tiles %1 off").arg(name) }));
        EXPECT_EQ(bar()->activeTool(), -1);
        EXPECT_TRUE(bar()->toolAction(CenterStageToolBar::SelectButton)->isChecked());
        EXPECT_EQ(bar()->toolButton(CenterStageToolBar::SelectButton)->styleSheet(), bar()->selectedStyle());
        EXPECT_TRUE(bar()->toolButton(c.button)->styleSheet().isEmpty());
    }
}

TEST_F(StageToolBarTest, AToolChosenOverAnotherTurnsTheOtherOffAndSelectTurnsAllOff)
{
    expand();
    click(CenterStageToolBar::PencilButton);
    click(CenterStageToolBar::LineButton);
    EXPECT_FALSE(bar()->toolAction(CenterStageToolBar::PencilButton)->isChecked());
    EXPECT_FALSE(bar()->toolOn(StageTool::Pencil));
    EXPECT_TRUE(bar()->toolOn(StageTool::Line));
    // Exactly one entry: the pencil has left the list, and was not just unchecked on its button.
    EXPECT_EQ(stage->tools().selected, QList<StageTool>({ StageTool::Line }));
    boardAndTiles();
    click(CenterStageToolBar::SelectButton);
    // Selecting is a single call to each side, not an "off" for each tool.
    EXPECT_EQ(boardAndTiles(), QStringList({ QStringLiteral("select"), QStringLiteral("tiles select") }));
    EXPECT_EQ(bar()->activeTool(), -1);
    EXPECT_TRUE(stage->tools().selected.isEmpty());
}

TEST_F(StageToolBarTest, WithoutABoardTheTilesAloneTakeTheChoicesInBlack)
{
    // Takes away both the interface and the widget, so the stage has no board at all, which is
    // more than a hidden one.
    stage->setWhiteBoard(nullptr, nullptr);
    board->hide();
    expand();
    host.take();
    click(CenterStageToolBar::PencilButton);
    // The tiles still get the stored pen colour, here the default #55aae1. Only the button's style
    // falls back to black, as the next checks show.
    EXPECT_EQ(host.take(), QStringList({ QStringLiteral("tiles pencil on"), QStringLiteral("tiles colour #55aae1") }));
    EXPECT_TRUE(board->calls.isEmpty());
    EXPECT_TRUE(bar()->solidStyle().contains(QLatin1String("#000000")));
    EXPECT_TRUE(bar()->toolButton(CenterStageToolBar::PencilButton)->styleSheet().contains("#000000"));
    // No whiteboard, no message on its stream.
    bar()->arrowPointerAction()->trigger();
    bar()->noPointerAction()->trigger();
    // With a board, each of these would be followed by a "board pointer" message; compare the
    // steps in the next test.
    EXPECT_EQ(host.take(), QStringList({ QStringLiteral("tiles pointer 2"), QStringLiteral("tiles pointer 0 hide") }));
}

TEST_F(StageToolBarTest, PointerKindsHideTheOldPointerOnTheBoardAndTheOwnOnTheTilesOnlyWhenTurnedOff)
{
    struct Step {
        QAction* action;
        int kind;
        QStringList calls;
    };
    // The last number of "board pointer" is the kind being left, not the new one. It starts at 0,
    // so the arrow sends 0, the dot then sends 2 and no pointer sends 1. The steps therefore
    // depend on their order. Position -1 -1 goes with each of these messages.
    const Step steps[] = {
        { bar()->arrowPointerAction(), 2,
            { QStringLiteral("tiles pointer 2"), QStringLiteral("board pointer -1 -1 0") } },
        { bar()->dotPointerAction(), 1,
            { QStringLiteral("tiles pointer 1"), QStringLiteral("board pointer -1 -1 2") } },
        { bar()->noPointerAction(), 0,
            { QStringLiteral("tiles pointer 0 hide"), QStringLiteral("board pointer -1 -1 1") } },
    };
    for (const Step& s : steps) {
        host.take();
        board->calls.clear();
        s.action->trigger();
        EXPECT_EQ(host.take(), s.calls) << s.kind;
        // The board itself is told the new kind, in one call.
        EXPECT_EQ(board->calls, QStringList({ QStringLiteral("pointer %1").arg(s.kind) }));
        EXPECT_EQ(stage->pointerType(), s.kind);
    }
}

TEST_F(StageToolBarTest, NoPointerWhileThereIsNoneSendsNothing)
{
    // As every pass of the permissions does while pointers are not allowed.
    for (int i = 0; i < 2; ++i) {
        host.take();
        stage->setPointersVisible(false);
        // The kind is 0 already, so no board message follows and the tiles are not told to hide
        // the own pointer. The second round shows that repeating it stays just as quiet.
        EXPECT_EQ(host.take(), QStringList({ QStringLiteral("tiles pointer 0") }));
    }
}

TEST_F(StageToolBarTest, TheDotPointerChosenTwiceEndsWithNoPointer)
{
    expand();
    // Through the pointer button's menu, as a user picks it.
    for (int i = 0; i < 2; ++i)
        bar()->dotPointerAction()->trigger();
    // The second trigger of the same entry takes the pointer off again, as a second click does for
    // a drawing tool, and the check mark moves to the "no pointer" entry.
    EXPECT_EQ(stage->pointerType(), 0);
    EXPECT_TRUE(bar()->noPointerAction()->isChecked());
    for (QAction* a : { bar()->dotPointerAction(), bar()->arrowPointerAction(), bar()->picturePointerAction() })
        EXPECT_FALSE(a->isChecked()) << a->text().toStdString();
}

TEST_F(StageToolBarTest, ThePointerButtonOpensThePointersMenu)
{
    expand();
    QToolButton* pointer = bar()->pointerButton();
    ASSERT_TRUE(pointer->isVisible());
    // Queued before the click, because an open menu can run its own event loop and the lines after
    // the click would then wait until it closes. The timer fires inside that loop and picks the
    // entry.
    QTimer::singleShot(0, [this] {
        ASSERT_TRUE(runUntil([this] { return bar()->pointersMenu()->isVisible(); }, 5000));
        QMenu* menu = bar()->pointersMenu();
        // actionGeometry() is in the menu's own coordinates, which is what mouseClick() takes for
        // the menu widget.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(bar()->picturePointerAction()).center());
    });
    QTest::mouseClick(pointer, Qt::LeftButton);
    ASSERT_TRUE(runUntil([this] { return stage->pointerType() == 3; }, 5000));
    EXPECT_TRUE(bar()->picturePointerAction()->isChecked());
}

// ---- Colours ----

struct ColourCase {
    CenterStageToolBar::Button tool; // SelectButton: no tool
    bool accept;
    // An empty string means that the key must not be in the settings at all, not that it holds an
    // empty colour.
    const char* storedPencil;
    const char* storedHiLiter;
};

TEST_F(StageToolBarTest, AnAcceptedColourIsKeptForItsToolAndCancelChangesNothing)
{
    // With no tool chosen the new colour counts as the pen's and is stored as such. The text
    // colour is sent out but never stored, so both of its fields are empty.
    const ColourCase cases[] = {
        { CenterStageToolBar::PencilButton, true, "#ff0000", "" },
        { CenterStageToolBar::HiLiterButton, true, "", "#ff0000" },
        { CenterStageToolBar::TextButton, true, "", "" },
        { CenterStageToolBar::PencilButton, false, "", "" },
        { CenterStageToolBar::SelectButton, true, "#ff0000", "" },
    };
    expand();
    for (const ColourCase& c : cases) {
        // The last digit tells whether the colour was accepted and the digits before it name the
        // button, so two rounds with the same button can be told apart.
        SCOPED_TRACE(int(c.tool) * 10 + c.accept);
        // Clears the stored keys only. The tool bar keeps its colours in memory from round to
        // round, so by the cancelled round the pen is already red.
        settingsStore().clear();
        if (c.tool != CenterStageToolBar::SelectButton)
            click(c.tool);
        // Remembered for the cancelled round, which must leave these values alone whatever earlier
        // rounds made of them.
        const QColor pen = bar()->penColour();
        const QColor hiLiter = bar()->hiLiterColour();
        const QColor text = bar()->textColour();
        boardAndTiles();
        // Set up before the click, since the colour dialog is modal and the click does not return
        // until it is answered.
        answerNextModal<QColorDialog>(
            [&](QColorDialog* d) {
                d->setCurrentColor(Qt::red);
                if (c.accept)
                    d->accept();
                else
                    d->reject();
            },
            window.get());
        click(CenterStageToolBar::ColorButton);
        EXPECT_FALSE(bar()->colorDialog());
        QSettings store = settingsStore();
        store.beginGroup(QStringLiteral("Settings"));
        // A missing key gives an invalid QColor, whose name() is "#000000". The contains() checks
        // below are what tell that apart from a stored black.
        EXPECT_EQ(store.value("pencilColor").value<QColor>().name(),
            QString(c.storedPencil).isEmpty() ? "#000000" : c.storedPencil);
        EXPECT_EQ(store.contains("pencilColor"), QString(c.storedPencil).size() > 0);
        EXPECT_EQ(store.contains("hiliteColor"), QString(c.storedHiLiter).size() > 0);
        const QStringList calls = boardAndTiles();
        if (c.accept) {
            EXPECT_EQ(calls, QStringList({ QStringLiteral("colour #ff0000"), QStringLiteral("tiles colour #ff0000") }));
            const QColor changed = c.tool == CenterStageToolBar::HiLiterButton ? bar()->hiLiterColour()
                : c.tool == CenterStageToolBar::TextButton                     ? bar()->textColour()
                                                                               : bar()->penColour();
            EXPECT_EQ(changed, QColor(Qt::red));
            if (c.tool != CenterStageToolBar::SelectButton) {
                // This holds for the text tool too: once its colour is red it wears the solid
                // style, although its default black had the gradient.
                EXPECT_EQ(bar()->toolButton(c.tool)->styleSheet(), bar()->solidStyle());
            }
        } else {
            EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();
            EXPECT_EQ(bar()->penColour(), pen);
            EXPECT_EQ(bar()->hiLiterColour(), hiLiter);
            EXPECT_EQ(bar()->textColour(), text);
        }
        // Switches the tool off again. Left on, it would be turned off rather than on by the next
        // round's click if that used the same button.
        if (bar()->activeTool() >= 0)
            click(c.tool);
    }
    // The text colour lives in the tool bar alone: a new one starts black.
    CenterStageWidget other(&host, nullptr);
    EXPECT_EQ(other.stageToolBar()->textColour(), QColor(Qt::black));
}

TEST_F(StageToolBarTest, StoredColoursAreReadAndNonsenseGivesTheDefaults)
{
    struct Case {
        QVariant pencil;
        QVariant hiLiter;
        QColor wantPencil;
        QColor wantHiLiter;
    };
    // Both a QColor and a string that QColor understands are accepted: "#102030" is 16, 32, 48 and
    // the named "green" is 0, 128, 0. Text that is no colour and a missing key both lead to the
    // defaults.
    const Case cases[] = {
        { QVariant(QColor(10, 20, 30)), QVariant(QColor(40, 50, 60)), QColor(10, 20, 30), QColor(40, 50, 60) },
        { QVariant(QStringLiteral("#102030")), QVariant(QStringLiteral("green")), QColor(16, 32, 48),
            QColor(0, 128, 0) },
        { QVariant(QStringLiteral("nonsense")), QVariant(QStringLiteral("nonsense")), QColor(85, 170, 225),
            QColor(Qt::yellow) },
        { QVariant(), QVariant(), QColor(85, 170, 225), QColor(Qt::yellow) },
    };
    for (const Case& c : cases) {
        QSettings store = settingsStore();
        store.clear();
        store.beginGroup(QStringLiteral("Settings"));
        // An invalid QVariant stands for a key that is not there, so nothing is written for it.
        if (c.pencil.isValid())
            store.setValue("pencilColor", c.pencil);
        if (c.hiLiter.isValid())
            store.setValue("hiliteColor", c.hiLiter);
        store.sync();
        // The colours are read when a tool bar is made, so each case needs a new stage; the
        // fixture's one already has its own.
        CenterStageWidget fresh(&host, nullptr);
        EXPECT_EQ(fresh.stageToolBar()->penColour(), c.wantPencil) << c.pencil.toString().toStdString();
        EXPECT_EQ(fresh.stageToolBar()->hiLiterColour(), c.wantHiLiter) << c.hiLiter.toString().toStdString();
        // Whatever was stored, the pen comes out fully opaque.
        EXPECT_EQ(fresh.stageToolBar()->penColour().alpha(), 255);
    }
}

// ---- Erasing ----

VDialog* shownVDialog()
{
    // Finds the first visible one and relies on there being no more than one open at a time.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

TEST_F(StageToolBarTest, EraseAllAsksFirstAndNeedsThePermissionBeforeAndAfter)
{
    expand();
    // Without the permission: the refusal, nothing erased.
    host.granted.erase(RoomPermission::EraseAnnotations);
    // Called directly, because without the permission there may be no visible button to click.
    bar()->onErase();
    VDialog* refusal = shownVDialog();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text(), "Sorry, you do not have permission to do this right now.");
    // The refusal has nothing to cancel. The button may be missing or hidden, and either passes.
    EXPECT_FALSE(refusal->cancelButton() && refusal->cancelButton()->isVisible());
    QTest::mouseClick(refusal->okButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(bar()->eraseDialog());

    // With it: the question; OK erases the board and every tile.
    host.granted.insert(RoomPermission::EraseAnnotations);
    // Works out the buttons again from the permissions granted now. Without it the click below
    // would find the erase button still hidden.
    bar()->applyMoreButtons(true);
    boardAndTiles();
    click(CenterStageToolBar::EraseButton);
    VDialog* question = bar()->eraseDialog();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), "Erase all annotations?");
    ASSERT_TRUE(question->cancelButton());
    QTest::mouseClick(question->okButton(), Qt::LeftButton);
    EXPECT_EQ(boardAndTiles(), QStringList({ QStringLiteral("erase"), QStringLiteral("tiles erase") }));
    // The dialog is not gone at once after OK, so the test waits for the tool bar's pointer to it
    // to clear before opening another.
    ASSERT_TRUE(runUntil([this] { return !bar()->eraseDialog(); }, 5000));

    // The permission goes while the question is open: OK erases nothing.
    click(CenterStageToolBar::EraseButton);
    question = bar()->eraseDialog();
    ASSERT_TRUE(question);
    // The permission is asked for again when OK is pressed; the answer given when the question was
    // opened does not count.
    host.granted.erase(RoomPermission::EraseAnnotations);
    QTest::mouseClick(question->okButton(), Qt::LeftButton);
    EXPECT_TRUE(boardAndTiles().isEmpty());
    ASSERT_TRUE(runUntil([this] { return !bar()->eraseDialog(); }, 5000));

    // Hiding the Erase all button closes an open question.
    host.granted.insert(RoomPermission::EraseAnnotations);
    click(CenterStageToolBar::EraseButton);
    ASSERT_TRUE(bar()->eraseDialog());
    host.granted.erase(RoomPermission::EraseAnnotations);
    // Taking the button away also withdraws the question that it opened, and doing so counts as no
    // answer: nothing is erased.
    bar()->applyMoreButtons(true);
    QApplication::processEvents();
    EXPECT_FALSE(bar()->buttonWidget(CenterStageToolBar::EraseButton)->isVisible());
    ASSERT_TRUE(runUntil([this] { return !bar()->eraseDialog(); }, 5000));
    EXPECT_TRUE(boardAndTiles().isEmpty());
}

// ---- Paging and visibility ----

TEST_F(StageToolBarTest, PageNumbersShowAndACountOfNoneHidesPaging)
{
    struct Case {
        int current;
        int count;
        const char* text;
        bool shown;
    };
    // A count of 0 hides paging even though setPagingVisible(true) asks for it, and leaves the
    // field empty. The last case must be a shown one, because the buttons are clicked after the
    // loop.
    const Case cases[] = { { 0, 0, "", false }, { 2, 5, "2 of 5", true }, { 1, 1, "1 of 1", true } };
    for (const Case& c : cases) {
        stage->setPageNumbers(c.current, c.count);
        stage->setPagingVisible(true);
        QApplication::processEvents();
        auto* field = qobject_cast<QLineEdit*>(bar()->pageField());
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), c.text);
        for (QAction* a : { bar()->previousPageAction(), bar()->nextPageAction(), bar()->closeAction() }) {
            EXPECT_EQ(a->isVisible(), c.shown) << a->text().toStdString() << " " << c.count;
            EXPECT_EQ(a->isEnabled(), c.shown) << a->text().toStdString();
        }
        EXPECT_EQ(field->isVisible(), c.shown);
    }
    host.take();
    // The page is "1 of 1" here, yet both clicks are passed on to the host: the buttons do not
    // hold paging within the range.
    QTest::mouseClick(bar()->toolBar()->widgetForAction(bar()->nextPageAction()), Qt::LeftButton);
    QTest::mouseClick(bar()->toolBar()->widgetForAction(bar()->previousPageAction()), Qt::LeftButton);
    QTest::mouseClick(bar()->toolBar()->widgetForAction(bar()->closeAction()), Qt::LeftButton);
    EXPECT_EQ(host.take(), QStringList({ "page right", "page left", "close content" }));
}

TEST_F(StageToolBarTest, HidingToolsWhileExpandedKeepsTheButtonsAndHidesTheMenuEntries)
{
    expand();
    stage->setToolsVisible(false);
    QApplication::processEvents();
    for (int b = 0; b < CenterStageToolBar::kButtonCount; ++b) {
        EXPECT_TRUE(bar()->buttonWidget(CenterStageToolBar::Button(b))->isVisible()) << b;
        // The erase entry follows its own permission rather than the drawing tools, so it alone
        // stays in the menu, as checked below the loop.
        if (b != CenterStageToolBar::EraseButton) {
            EXPECT_FALSE(bar()->toolAction(CenterStageToolBar::Button(b))->isVisible()) << b;
        }
    }
    EXPECT_TRUE(bar()->toolAction(CenterStageToolBar::EraseButton)->isVisible());
    // Hiding tools also selects no tool.
    EXPECT_EQ(bar()->activeTool(), -1);
    EXPECT_TRUE(bar()->toolAction(CenterStageToolBar::SelectButton)->isChecked());

    // Without drawing tools there is nothing more to see.
    host.granted.erase(RoomPermission::DrawingTools);
    host.granted.erase(RoomPermission::EraseAnnotations);
    stage->setToolsVisible(false);
    QApplication::processEvents();
    EXPECT_FALSE(bar()->moreButton()->isVisible());
    EXPECT_FALSE(bar()->toolsMenu()->menuAction()->isVisible());
    // Asking for the tools can't bring them back: the permission decides over the request.
    stage->setToolsVisible(true);
    QApplication::processEvents();
    EXPECT_FALSE(bar()->moreButton()->isVisible());
    for (int b = 0; b < CenterStageToolBar::kButtonCount; ++b)
        EXPECT_FALSE(bar()->buttonWidget(CenterStageToolBar::Button(b))->isVisible()) << b;
}

TEST_F(StageToolBarTest, HidingPointersSelectsNoPointer)
{
    expand();
    bar()->arrowPointerAction()->trigger();
    ASSERT_EQ(stage->pointerType(), 2);
    stage->setPointersVisible(false);
    QApplication::processEvents();
    // Hiding the button also resets the kind, so no pointer stays active without a control to turn
    // it off.
    EXPECT_EQ(stage->pointerType(), 0);
    EXPECT_FALSE(bar()->pointerButton()->isVisible());
}

TEST_F(StageToolBarTest, StretchTextsFollowTheFitAndTheGameNeedsCtrlAndAlt)
{
    EXPECT_EQ(bar()->stretchAction()->text(), "Click for &actual size");
    QTest::mouseClick(bar()->toolBar()->widgetForAction(bar()->stretchAction()), Qt::LeftButton);
    EXPECT_FALSE(stage->stretch());
    // The text names what a click will do next, not the present state, so it changes to the
    // opposite of the new fit. The tool tip is the same text without the mnemonic's ampersand.
    EXPECT_EQ(bar()->stretchAction()->text(), "Click for fit to p&age");
    EXPECT_EQ(bar()->stretchAction()->toolTip(), "Click for fit to page");
    EXPECT_TRUE(host.take().contains("tiles fit 0"));
    bar()->syncStretchAction(true);
    EXPECT_EQ(bar()->stretchAction()->text(), "Click for &actual size");
    EXPECT_EQ(bar()->stretchAction()->toolTip(), "Click for actual size");

    expand();
    boardAndTiles();
    // With both modifiers held, the square button opens the game instead of choosing its tool: no
    // tool call reaches the board or the tiles, and nothing is selected.
    QTest::mouseClick(
        bar()->toolButton(CenterStageToolBar::SquareButton), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(boardAndTiles(), QStringList({ "game" }));
    EXPECT_TRUE(stage->tools().selected.isEmpty());
}

TEST_F(StageToolBarTest, ShortcutsActOnlyWhileTheFocusIsOnTheStage)
{
    // A notes editor beside the stage with the same key for its own command.
    auto* notes = new QTextEdit(window.get());
    window->layout()->addWidget(notes);
    auto* bold = new QAction(notes);
    bold->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    // Limits the key to the notes and their children. With a window-wide context it would be
    // active together with the stage's own, and Qt runs neither of two that clash.
    bold->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    notes->addAction(bold);
    QObject::connect(bold, &QAction::triggered, notes, [notes] { notes->setFontWeight(QFont::Bold); });
    notes->show();
    QApplication::processEvents();
    window->activateWindow();
    // Keyboard focus and shortcuts work only in the active window, so the key presses must wait
    // for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // A QTextEdit takes its mouse events on the viewport, which then gives the focus to the
    // editor.
    QTest::mouseClick(notes->viewport(), Qt::LeftButton);
    ASSERT_TRUE(notes->hasFocus());
    // Sent to whichever widget has the focus, as a real key press would be, so the shortcut
    // contexts decide who acts.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(notes->fontWeight(), QFont::Bold);
    EXPECT_EQ(bar()->activeTool(), -1);

    QTest::mouseClick(stage, Qt::LeftButton, {}, QPoint(stage->width() / 2, stage->height() - 5));
    ASSERT_TRUE(stage->hasFocus() || stage->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(bar()->activeTool(), int(StageTool::FilledSquare));
}

// ---- The stage ----

TEST_F(StageToolBarTest, TheToolBarShowsWithAStreamOrAShownBoardUnderEveryPermission)
{
    const std::set<RoomPermission> all { RoomPermission::Pointers, RoomPermission::DrawingTools,
        RoomPermission::EraseAnnotations, RoomPermission::NavigateContent, RoomPermission::Print,
        RoomPermission::Export };
    // The two extremes, no permission and the six listed, show that a stream alone decides whether
    // the bar is there.
    for (const auto& granted : { std::set<RoomPermission>(), all }) {
        host.granted = granted;
        board->hide();
        host.streams = 0;
        stage->updateToolsVisibility();
        // isVisibleTo() asks whether the bar would show if the stage did, so it does not depend on
        // the window's own state.
        EXPECT_FALSE(bar()->isVisibleTo(stage)) << granted.size();
        host.streams = 1;
        stage->updateToolsVisibility();
        EXPECT_TRUE(bar()->isVisibleTo(stage)) << granted.size();
    }
    // From here the board is the only reason to show the bar. The permissions are still the full
    // set left by the loop's last round.
    host.streams = 0;
    board->show();
    stage->setPageNumbers(1, 3);
    stage->updateToolsVisibility();
    EXPECT_TRUE(bar()->isVisibleTo(stage));
    EXPECT_TRUE(bar()->nextPageAction()->isVisible());
    // Losing navigation hides the paging actions, although the board and its page numbers have not
    // changed.
    host.granted.erase(RoomPermission::NavigateContent);
    stage->updateToolsVisibility();
    EXPECT_FALSE(bar()->nextPageAction()->isVisible());
}

TEST_F(StageToolBarTest, AStageNotInUsePaintsGreyAndOneInUseDark)
{
    // Both are hidden so that the pixel in the middle of the picture is the stage's own
    // background.
    board->hide();
    bar()->hide();
    for (bool inUse : { false, true }) {
        host.inUse = inUse;
        const QImage shot = stage->grab().toImage();
        const QColor pixel = shot.pixelColor(shot.width() / 2, shot.height() / 2);
        // The dark background is a bound and not one exact colour: a lightness under 0x50, which
        // is 80 out of 255.
        if (inUse)
            EXPECT_LT(pixel.lightness(), 0x50) << pixel.name().toStdString();
        else
            EXPECT_EQ(pixel.name(), "#808080");
    }
    host.inUse = false;
    // The grey needs both conditions. A stage not in use is still not grey while the central views
    // are shown.
    host.viewsHidden = false;
    const QImage shot = stage->grab().toImage();
    EXPECT_NE(shot.pixelColor(shot.width() / 2, shot.height() / 2).name(), "#808080");
}

// ---- Printing ----

QPixmap redBoard()
{
    // Wider than tall, at 4 to 3. Fitted to the width of a portrait page, its height is three
    // quarters of that width, which leaves the lower part of the page white for the test to find.
    QPixmap picture(400, 300);
    picture.fill(Qt::red);
    return picture;
}

TEST_F(StageToolBarTest, PrintingWritesTheBoardOnOnePageAndAHiddenBoardNothing)
{
    // The page is checked as a picture, and the external pdftoppm has to be there for that.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL() << "no pdftoppm";
    QTemporaryDir dir;
    board->picture = redBoard();
    for (bool shown : { false, true }) {
        SCOPED_TRACE(shown);
        board->setVisible(shown);
        const QString pdf = dir.filePath(shown ? QStringLiteral("shown.pdf") : QStringLiteral("hidden.pdf"));
        // Must be in place before filePrint(), which does not return until its dialog is closed.
        // The answer turns the dialog's printer to a PDF file, so no real printer is used.
        ModalAnswerer* answer = answerNextModal<QPrintDialog>(
            [&](QPrintDialog* d) {
                d->printer()->setOutputFormat(QPrinter::PdfFormat);
                d->printer()->setOutputFileName(pdf);
                d->done(QDialog::Accepted);
            },
            window.get());
        bar()->printAction()->setVisible(true);
        bar()->filePrint();
        // The dialog appears for a hidden board as well; it is only the output that is left out,
        // as the next check shows.
        EXPECT_TRUE(answer->answered());
        EXPECT_FALSE(host.printDialog);
        if (!shown) {
            EXPECT_FALSE(QFile::exists(pdf));
            continue;
        }
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(5) == "%PDF-");
        QString why;
        const QList<QImage> pages = testsupport::renderedPdfPages(pdf, 20, &why);
        ASSERT_EQ(pages.size(), 1) << why.toStdString();
        const QImage& page = pages.first();
        // Fitted to the page's width at the top: red near the top left, white at the bottom.
        EXPECT_GT(page.pixelColor(page.width() / 4, page.height() / 10).red(), 240);
        EXPECT_LT(page.pixelColor(page.width() / 4, page.height() / 10).green(), 40);
        EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() - 3), QColor(Qt::white));
    }
    // The room stayed open throughout, so the end of printing must not close it.
    EXPECT_FALSE(host.calls.contains("close room"));
}

TEST_F(StageToolBarTest, ThePreviewShowsTheBoardAndARoomClosedMeanwhileClosesAfterIt)
{
    board->picture = redBoard();
    board->show();
    bool sawRed = false;
    answerNextModal<QPrintPreviewDialog>(
        [&](QPrintPreviewDialog* d) {
            EXPECT_GE(d->minimumWidth(), 600);
            EXPECT_GE(d->minimumHeight(), 500);
            auto* preview = d->findChild<QPrintPreviewWidget*>();
            ASSERT_TRUE(preview);
            // The preview draws its page some time after it opens, so the picture is taken again
            // and again until red turns up or five seconds pass. Every fourth pixel each way is
            // enough to find an area this large.
            runUntil(
                [&] {
                    const QImage shot = preview->grab().toImage();
                    for (int y = 0; y < shot.height(); y += 4)
                        for (int x = 0; x < shot.width(); x += 4) {
                            const QColor c = shot.pixelColor(x, y);
                            // Bounds rather than pure red, since scaling the page for the preview
                            // can blend its colours.
                            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                                return sawRed = true;
                        }
                    return false;
                },
                5000);
            // The room closes while the preview is open: the window waits for it.
            host.open = false;
            EXPECT_FALSE(host.calls.contains("close room"));
            d->reject();
        },
        window.get());
    bar()->filePrintPreview();
    EXPECT_TRUE(sawRed);
    // The close was held back while the dialog was open and is carried out once it has ended,
    // before filePrintPreview() returns.
    EXPECT_TRUE(host.calls.contains("close room"));
    EXPECT_FALSE(host.printDialog);

    // The same for the print dialog, rejected.
    host.open = true;
    // Drops the "close room" of the preview part, so that the next one can only come from the
    // print dialog.
    host.take();
    answerNextModal<QPrintDialog>(
        [&](QPrintDialog* d) {
            host.open = false;
            EXPECT_TRUE(host.calls.isEmpty());
            // The host knows the open dialog for as long as it is up.
            EXPECT_EQ(host.printDialog, d);
            d->reject();
        },
        window.get());
    bar()->filePrint();
    EXPECT_EQ(host.take(), QStringList({ "close room" }));
}

// ---- Export ----

TEST(StageExportName, TheItemNameBecomesASafeFileName)
{
    // Slashes become underscores, so the name can't lead into another folder: "a/b" turns into
    // "a_b" and then gets ".png". "../../etc/x" becomes ".._.._etc_x", which has dots already and
    // gets no ending. An empty name, "." and ".." are no usable file names and give
    // "whiteboard.png".
    const struct {
        const char* item;
        const char* file;
    } cases[] = {
        { "Plan.jpg", "Plan.jpg" },
        { "Plan", "Plan.png" },
        { "", "whiteboard.png" },
        { "a/b", "a_b.png" },
        { "../../etc/x", ".._.._etc_x" },
        { ".", "whiteboard.png" },
        { "..", "whiteboard.png" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CenterStageToolBar::exportFileName(QString::fromUtf8(c.item)), QString::fromUtf8(c.file)) << c.item;
}

TEST_F(StageToolBarTest, ExportNeedsAPermissionAndAShownBoardAndHandsTheChosenPath)
{
    host.itemName = QStringLiteral("Plan");
    // The fixture grants no permission that allows an export, so no dialog may open, although the
    // board is shown.
    bar()->exportImage();
    EXPECT_FALSE(bar()->exportDialog());
    // This one is enough by itself; RoomPermission::Export is still not granted.
    host.granted.insert(RoomPermission::Handouts);
    board->hide();
    bar()->exportImage();
    EXPECT_FALSE(bar()->exportDialog());
    board->show();
    bar()->exportImage();
    QFileDialog* dialog = bar()->exportDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Palvek - Save As");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // Checked first because first() on an empty list is not allowed.
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), "Plan.png");
    host.take();
    const QString path = QDir::home().filePath(QStringLiteral("Plan.png"));
    // The signal is sent by hand, so the test does not have to work the file dialog. The chosen
    // path must reach the host unchanged.
    emit dialog->fileSelected(path);
    EXPECT_EQ(host.take(), QStringList({ QStringLiteral("export ") + path }));
    // The dialog is deleted later, not at once, so the deletion is delivered here before the tool
    // bar's pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(bar()->exportDialog());
}

// ---- Scale and pictures ----

TEST(StageToolBarLook, SizesAtOneAndAHalfAndPicturesAtBothScales)
{
    // The whole body runs once for each scale and builds everything itself, since this test does
    // not use the fixture. Objects are therefore declared so that the window goes before the host.
    testsupport::runAtBothScales([] {
        gProductName = QStringLiteral("Palvek");
        const double s = uiScaleFactor(QGuiApplication::primaryScreen());
        RecordingHost host;
        host.granted = { RoomPermission::Pointers, RoomPermission::DrawingTools, RoomPermission::EraseAnnotations,
            RoomPermission::NavigateContent };
        // One stream is enough to show the bar, whatever the board does.
        host.streams = 1;
        QWidget window;
        host.parent = &window;
        auto* stage = new CenterStageWidget(&host, &window);
        auto* board = new RecordingBoard(stage);
        board->setAutoFillBackground(true);
        stage->setWhiteBoard(board, board);
        // There is no layout here, so the stage is sized by hand to fill the window, with the same
        // factor for both.
        stage->setGeometry(0, 0, int(900 * s), int(120 * s));
        window.resize(int(900 * s), int(120 * s));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        stage->applyScaleFactor(s);
        stage->setPageNumbers(2, 5);
        stage->setPagingVisible(true);
        stage->updateToolsVisibility();
        CenterStageToolBar* bar = stage->stageToolBar();
        QApplication::processEvents();
        // The numbers are the unscaled sizes times 1.5: a height of 30 becomes 45, and icons of 24
        // by 30 become 36 by 45.
        if (s > 1.4) {
            EXPECT_EQ(bar->toolBar()->height(), 45);
            EXPECT_EQ(bar->toolBar()->iconSize(), QSize(36, 45));
            // value(0) gives an invalid size when the icon has no pictures, so a missing icon
            // fails the comparison and does not crash.
            EXPECT_EQ(bar->previousPageAction()->icon().availableSizes().value(0), QSize(12, 18));
            EXPECT_EQ(bar->nextPageAction()->icon().availableSizes().value(0), QSize(12, 18));
            EXPECT_EQ(bar->closeAction()->icon().availableSizes().value(0), QSize(18, 18));
        } else {
            EXPECT_EQ(bar->toolBar()->height(), 30);
            EXPECT_EQ(bar->toolBar()->iconSize(), QSize(24, 30));
        }
        QImage shot = testsupport::savedPicture(bar, QStringLiteral("stageToolBar.collapsed"));
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.pixelColor(shot.width() - 2, 1), QColor(Qt::white));

        stage->showMoreButtons();
        stage->setPointersVisible(true);
        QTest::mouseClick(bar->toolButton(CenterStageToolBar::PencilButton), Qt::LeftButton);
        QApplication::processEvents();
        shot = testsupport::savedPicture(bar, QStringLiteral("stageToolBar.expanded"));
        ASSERT_FALSE(shot.isNull());
        // The pencil's button shows its checked colour.
        const QRect pencil = testsupport::inWindow(bar->toolButton(CenterStageToolBar::PencilButton), bar);
        EXPECT_GT(testsupport::pixelsStandingOut(shot, pencil, Qt::white, 1.5), 20);

        // As in the menu test above, the work is queued before the click, because the open menu
        // may hold the click back.
        QTimer::singleShot(0, [bar] {
            runUntil([bar] { return bar->pointersMenu()->isVisible(); }, 5000);
            QApplication::processEvents();
            const QImage menu = testsupport::savedPicture(bar->pointersMenu(), QStringLiteral("stageToolBar.pointers"));
            EXPECT_FALSE(menu.isNull());
            // The entries' texts are drawn: dark pixels on the menu's light ground.
            EXPECT_GT(
                testsupport::pixelsStandingOut(menu, menu.rect(), testsupport::commonest(menu, menu.rect()), 3.0), 50);
            // The menu has to be closed here, or the click that opened it might not return.
            bar->pointersMenu()->close();
        });
        QTest::mouseClick(bar->pointerButton(), Qt::LeftButton);

        bar->onErase();
        VDialog* question = bar->eraseDialog();
        ASSERT_TRUE(question);
        QApplication::processEvents();
        const QImage ask = testsupport::savedPicture(question, QStringLiteral("stageToolBar.eraseQuestion"));
        ASSERT_FALSE(ask.isNull());
        testsupport::expectTextsShown(question, ask);
        // Closed and deleted before the lambda ends, because the window and host are local to it
        // and no TearDown() follows to clear what is left.
        question->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

} // namespace
