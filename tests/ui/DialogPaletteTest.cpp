// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/ColorMatchers.h"
#include "ui/DialogPalette.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Qt's own file dialog in the application's colours reads clearly in both
// themes: the rows (every other one shaded), the path field, the window's
// labels and the selected row each hold their text at body-text contrast.
TEST(DialogPaletteTest, EveryTextOfQtsDialogReadsOnItsGroundInBothThemes)
{
    struct Pair {
        QPalette::ColorRole text;
        QPalette::ColorRole ground;
        double least;
    };
    const Pair pairs[] = {
        {QPalette::Text, QPalette::Base, 4.5},          {QPalette::Text, QPalette::AlternateBase, 4.5},
        {QPalette::WindowText, QPalette::Window, 4.5},  {QPalette::ButtonText, QPalette::Button, 4.5},
        {QPalette::HighlightedText, QPalette::Highlight, 4.5}, {QPalette::PlaceholderText, QPalette::Base, 3.0},
    };
    for (ColorScheme scheme : {ColorScheme::Dark, ColorScheme::Light}) {
        const QPalette palette = dialogPalette(scheme);
        for (const Pair& pair : pairs) {
            SCOPED_TRACE(std::to_string(int(scheme)) + " " + std::to_string(pair.text) + " on " + std::to_string(pair.ground));
            EXPECT_GE(test::contrast(palette.color(QPalette::Active, pair.text), palette.color(QPalette::Active, pair.ground)),
                      pair.least);
        }
        EXPECT_NE(palette.color(QPalette::Base), palette.color(QPalette::AlternateBase)) << "rows are told apart";
    }
}

} // namespace
} // namespace qm
