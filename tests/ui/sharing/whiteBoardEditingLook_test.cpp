// The whiteboard's editing as users see it, at both screen scales: its context menu opened over an image,
// and a turned, enlarged image selected on the board.
#include "support/lookChecks.h"
#include "support/modalAnswerer.h"
#include "support/scaledRuns.h"
#include "whiteBoardEditSupport.h"

#include <QContextMenuEvent>
#include <QMenu>

using namespace wbtest;
using testsupport::runAtBothScales;
using testsupport::saveGrab;

namespace {

// Puts a turned, enlarged four-colour image on a board, selects it and opens its context menu,
// then checks a saved picture of each by its pixels. The scene is built anew for each scale, with
// the image placed first and a filled oval beside it. Points are given in the item's own
// coordinates, mapped to the view and then multiplied by the ratio of picture width to widget
// width before sampling. The click has to come before the first grab, and the menu has to be
// examined while it is still open.
WhiteBoardItem* turnedImage(EditBoard& f)
{
    WhiteBoardItem* image = f.place(1, Annotation::KindImage, { QPoint(300, 250), QPoint(550, 580) });
    image->setPicture(QPixmap::fromImage(mediatest::fourColours(240, 240)));
    image->annotation().rotation = 20;
    image->annotation().scale = 1.3;
    image->refresh();
    f.place(2, Annotation::KindFilledOval, { QPoint(650, 150), QPoint(850, 350) }, QColor(0, 120, 200));
    f.board.onReloadZorder();
    return image;
}

} // namespace

TEST(WhiteBoardEditingLook, MenuOverAnImageAndATurnedImageSelected)
{
    runAtBothScales([] {
        EditBoard f;
        WhiteBoardItem* image = turnedImage(f);
        const QPoint on = f.onItem(image, QPointF(60, 60));
        f.click(on);
        ASSERT_EQ(f.board.currentItem(), image);
        ASSERT_TRUE(image->isSelected());
        mediatest::settle();
        const QImage board = testsupport::savedPicture(&f.board, QStringLiteral("WhiteBoard.turnedImageSelected"));
        ASSERT_FALSE(board.isNull());
        // The picture can hold more than one pixel for each view unit: 2048 pixels for a board
        // 1024 wide give 2, so view x 300 is sampled at 600.
        const double ratio = double(board.width()) / f.board.width();
        auto pixel = [&](QPointF local) {
            const QPoint v = f.onItem(image, local);
            return mediatest::colourName(board.pixelColor(int(v.x() * ratio), int(v.y() * ratio)));
        };
        const QRectF r = image->itemRect();
        // The quadrants turned with the item: each where the item's own corners put it.
        EXPECT_EQ(pixel(QPointF(r.width() * 0.25, r.height() * 0.25)), QStringLiteral("red"));
        EXPECT_EQ(pixel(QPointF(r.width() * 0.75, r.height() * 0.25)), QStringLiteral("green"));
        EXPECT_EQ(pixel(QPointF(r.width() * 0.25, r.height() * 0.75)), QStringLiteral("blue"));
        EXPECT_EQ(pixel(QPointF(r.width() * 0.75, r.height() * 0.75)), QStringLiteral("yellow"));

        QImage menuPicture;
        QStringList shown;
        QList<QRect> rows;
        int menuWidth = 1;
        // The menu runs its own event loop inside sendEvent, so the answerer must exist before the
        // event is sent.
        ModalAnswerer answer([] { return ModalAnswerer::findTopLevel<QMenu>(false); },
            [&](QWidget* w) {
                auto* menu = static_cast<QMenu*>(w);
                menuPicture = testsupport::savedPicture(menu, QStringLiteral("WhiteBoard.imageMenu"));
                menuWidth = menu->width();
                for (QAction* a : menu->actions()) {
                    if (a->isVisible() && !a->isSeparator()) {
                        shown << a->text();
                        rows << menu->actionGeometry(a);
                    }
                }
                // Ends the menu's loop; while it stays open, sendEvent does not return and the
                // test hangs.
                menu->close();
            });
        QContextMenuEvent event(QContextMenuEvent::Mouse, on, f.vp()->mapToGlobal(on));
        QApplication::sendEvent(f.vp(), &event);
        ASSERT_TRUE(answer.answered());
        ASSERT_FALSE(menuPicture.isNull());
        // The menu holds 16 entries besides its separators; the attach and detach entries are
        // hidden for this image, which leaves 14.
        EXPECT_EQ(shown.size(), 14) << "every entry but the two of the background";
        EXPECT_TRUE(shown.contains(QStringLiteral("Make larger\tCtrl+")));
        // Every row lies in the menu, and its text is drawn.
        const double s = double(menuPicture.width()) / menuWidth;
        // The commonest colour stands for the menu's background; a row counts as drawn when more
        // than 10 of its pixels stand out from it.
        const QColor background = testsupport::commonest(menuPicture, menuPicture.rect());
        for (int i = 0; i < rows.size(); ++i) {
            const QRect row = rows.at(i);
            const QRect inPicture(int(row.x() * s), int(row.y() * s), int(row.width() * s), int(row.height() * s));
            ASSERT_TRUE(menuPicture.rect().contains(inPicture)) << shown.at(i).toStdString();
            EXPECT_GT(testsupport::pixelsStandingOut(menuPicture, inPicture, background, 1.5), 10)
                << shown.at(i).toStdString();
        }
    });
}
