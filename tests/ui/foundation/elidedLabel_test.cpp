/*
 * Compares painted pixels to show that a label too narrow for its text draws a shortened copy, and
 * that it paints like a plain QLabel when eliding is off. A separate test checks that a table view
 * reports a change of current row once and scrolls to it.
 */
#include "ui/foundation/elidedLabel.h"

#include "ui/foundation/vTableView.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QStandardItemModel>

namespace {

// Images of different sizes are unequal, so both widgets must be resized alike before the call.
bool sameImage(QWidget& a, QWidget& b)
{
    return a.grab().toImage() == b.grab().toImage();
}

TEST(ElidedLabel, NarrowLabelPaintsAnEllipsis)
{
    const QString text = QStringLiteral("A rather long room name that cannot fit");
    ElidedLabel label(text);
    label.resize(80, 20);
    label.show();
    // U+2026 is the single ellipsis character. The shortened text, ellipsis included, must fit
    // into 80 pixels, while text() keeps the full name.
    EXPECT_TRUE(label.elidedText().endsWith(QChar(0x2026)));
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.elidedText()), 80);
    EXPECT_EQ(label.text(), text);

    // What it paints is the elided copy.
    QLabel reference(label.elidedText());
    reference.setAlignment(label.alignment());
    reference.resize(80, 20);
    reference.show();
    EXPECT_TRUE(sameImage(label, reference));

    label.setText(QStringLiteral("Short"));
    EXPECT_EQ(label.elidedText(), QStringLiteral("Short"));
    label.resize(500, 20);
    // The text is set again after widening to 500, and the copy is then no longer shortened.
    label.setText(text);
    EXPECT_EQ(label.elidedText(), text);
}

TEST(ElidedLabel, ElideNonePaintsLikeAPlainLabel)
{
    const QString text = QStringLiteral("A rather long room name that cannot fit");
    ElidedLabel label(text, Qt::ElideNone);
    QLabel plain(text);
    for (QLabel* l : { static_cast<QLabel*>(&label), &plain }) {
        l->resize(80, 20);
        l->show();
    }
    EXPECT_TRUE(sameImage(label, plain));
}

TEST(VTableView, ReportsTheCurrentRow)
{
    QStandardItemModel model(50, 2);
    VTableView view;
    view.setModel(&model);
    view.resize(200, 100);
    view.show();
    QList<QModelIndex> seen;
    QObject::connect(&view, &VTableView::tableSelection, [&seen](const QModelIndex& i) { seen << i; });
    view.setCurrentIndex(model.index(40, 1));
    // Fatal, because at(0) on an empty list is invalid.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.at(0), model.index(40, 1));
    // Scrolled into view.
    EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(model.index(40, 1))));
}

} // namespace
