/*
 * Clicks the toolbar's own member buttons and checks that three things stay in step: which buttons
 * are checked, what is visible, and which numbers the position and layout signals carry. The first
 * test walks one bar through opening, choosing and folding, so each step starts from the state the
 * last one left. The second covers constructor values that match no button and the effect of a
 * scale factor change.
 */
#include "ui/foundation/videoConfigToolBar.h"

#include "support/runUntil.h"
#include "ui/foundation/customButtons.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFrame>
#include <QPushButton>
#include <QTest>

using testsupport::runUntil;

namespace {

TEST(VideoConfigToolbar, ChecksTheGivenChoicesAndReportsClicks)
{
    // The panel is shown first because isVisible() on a child is true only while its ancestors are
    // shown too.
    QWidget panel;
    panel.show();
    VideoConfigToolbar bar(1, 2, &panel);
    bar.show();
    EXPECT_TRUE(bar.m_leftButton->isChecked());
    EXPECT_TRUE(bar.m_pinnedButton->isChecked());
    EXPECT_FALSE(bar.m_optionsFrame->isVisibleTo(&bar));

    QList<int> positions;
    QList<int> layouts;
    QObject::connect(&bar, &VideoConfigToolbar::videoPositionChanged, [&](VideoLayouts p) { positions << int(p); });
    QObject::connect(&bar, &VideoConfigToolbar::videoLayoutChanged, [&](VideoPanelLayout l) { layouts << int(l); });

    bar.m_openCloseButton->click();
    EXPECT_TRUE(bar.m_optionsFrame->isVisible());
    EXPECT_EQ(bar.m_openCloseButton->toolTip(), QStringLiteral("Hide video options"));

    bar.m_galleryButton->click();
    bar.m_speakerButton->click();
    // Gallery reports 0 and speaker 1, and a layout choice leaves the bar open, while a position
    // choice hides it.
    EXPECT_EQ(layouts, (QList<int> { 0, 1 }));
    EXPECT_TRUE(bar.isVisible());
    EXPECT_TRUE(bar.m_speakerButton->isChecked());
    EXPECT_FALSE(bar.m_pinnedButton->isChecked());

    // The checked position again: reported again, and the bar hides.
    bar.m_leftButton->click();
    EXPECT_EQ(positions, QList<int> { 1 });
    EXPECT_FALSE(bar.isVisible());
    bar.show();
    bar.m_popupButton->click();
    EXPECT_EQ(positions, (QList<int> { 1, 2 }));

    bar.show();
    bar.m_openCloseButton->click();
    EXPECT_FALSE(bar.m_optionsFrame->isVisibleTo(&bar));
    EXPECT_EQ(bar.m_openCloseButton->toolTip(), QStringLiteral("Show video options"));
}

TEST(VideoConfigToolbar, OutOfRangeChoicesCheckNothingAndAnUnchangedScaleDoesNothing)
{
    QWidget panel;
    // Here 3 lies one above the popup position's 2, and -1 one below the gallery layout's 0.
    VideoConfigToolbar bar(3, -1, &panel);
    for (QPushButton* b : { bar.m_centerButton, bar.m_leftButton, bar.m_popupButton, bar.m_galleryButton,
             bar.m_speakerButton, bar.m_pinnedButton }) {
        EXPECT_FALSE(b->isChecked());
        EXPECT_EQ(b->toolTip().startsWith(QStringLiteral("Set video ")), true);
    }
    bar.show();
    bar.m_openCloseButton->click();
    ASSERT_TRUE(bar.m_openCloseButton->isChecked());
    bar.applyScaleFactor();
    // Lets queued work run first, so that a fold posted by applyScaleFactor() would show in the
    // checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar.m_openCloseButton->isChecked());
    EXPECT_TRUE(bar.m_optionsFrame->isVisibleTo(&bar));

    // A changed screen factor folds the options away through the toggle.
    bar.m_scaleFactor = 3.0;
    bar.applyScaleFactor();
    EXPECT_TRUE(runUntil([&bar] { return !bar.m_openCloseButton->isChecked(); }));
    EXPECT_FALSE(bar.m_optionsFrame->isVisibleTo(&bar));
}

} // namespace
