#include "ui/sharing/mediaSurface.h"

#include "ui/foundation/sharedFonts.h"
#include "ui/sharing/mediaWidget.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

namespace {

TEST(ElideToWidth, CutsSoTheAdvancePlusTwentyIsBelowTheWidth)
{
    const QFont font = sharedFont11pt();
    const QFontMetrics fm(font);
    const QString text = QStringLiteral("A participant with a rather long display name");
    for (int width : { 1, 20, 40, 90, 150, 400 }) {
        SCOPED_TRACE(width);
        const QString cut = elideToWidth(text, width, font);
        if (fm.horizontalAdvance(text) + 20 < width) {
            EXPECT_EQ(cut, text);
            continue;
        }
        ASSERT_TRUE(cut.endsWith(QStringLiteral("...")));
        const QString kept = cut.chopped(3);
        EXPECT_TRUE(text.startsWith(kept));
        if (!kept.isEmpty())
            EXPECT_LT(fm.horizontalAdvance(kept) + 20, width);
        // One more character would not fit.
        EXPECT_GE(fm.horizontalAdvance(text.left(kept.size() + 1)) + 20, width);
    }
}

} // namespace
