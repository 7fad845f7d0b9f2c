// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/ColorMatchers.h"
#include "harness/ViewHarness.h"
#include "ui/Palette.h"

namespace qm {
namespace {

using test::findNamed;

// Loads sheet headers and scaffolds from snippets of QML text and compares their geometry, text
// layout and colours with fixed numbers. Each test builds its items through load(), lets the
// harness settle where layout matters, then looks up inner items by object name and measures them
// relative to the root. The scaffold tests share one set of header, content and footer rectangles,
// whose known sizes make the expected widths and heights computable by hand.
class SheetTest : public test::ViewTest {
protected:
    QQuickItem* load(const QString& body)
    {
        // The imports are put in front of the body, so a test writes only the component itself.
        return harness.loadSource(("import QtQuick\nimport QtQuick.Layouts\nimport Quillmarsh.Ui\n" + body).toUtf8());
    }
    // Maps the item's own origin into the root, so the offsets of all parents in between are
    // included; item->x() would give only the offset within its direct parent.
    static double xIn(QQuickItem* item, QQuickItem* root) { return item->mapToItem(root, QPointF()).x(); }
};

TEST_F(SheetTest, HeaderPlacesTheTitleAfterTheOptionalIcon)
{
    QQuickItem* plain = load(QStringLiteral("QuillmarshSheetHeader { width: 420; title: \"Export\" }"));
    QQuickItem* withIcon = load(QStringLiteral("QuillmarshSheetHeader { width: 420; title: \"Export\"; systemImage: \"doc.text\"; tone: QuillmarshStatusTone.Warning }"));
    ASSERT_TRUE(plain && withIcon);
    harness.settle();
    EXPECT_DOUBLE_EQ(xIn(findNamed(plain, QStringLiteral("titleColumn")), plain), 0);
    // The icon pushes the title column 48 points to the right, while a header without one reserves
    // no room for it.
    EXPECT_DOUBLE_EQ(xIn(findNamed(withIcon, QStringLiteral("titleColumn")), withIcon), 48);
    EXPECT_DOUBLE_EQ(findNamed(withIcon, QStringLiteral("titleColumn"))->y(), 0);
    EXPECT_EQ(findNamed(withIcon, QStringLiteral("noticeIcon"))->property("tone").toInt(), 2);
    EXPECT_EQ(findNamed(plain, QStringLiteral("title"))->property("font").value<QFont>().pixelSize(), 17);
}

TEST_F(SheetTest, SubtitleLineLimitShortensInTheMiddleOrWraps)
{
    const QString longText = QStringLiteral("Every file of the folder is translated and written next to its source, keeping its format");
    QQuickItem* oneLine = load(QStringLiteral("QuillmarshSheetHeader { width: 260; title: \"Translate\"; subtitle: \"%1\"; subtitleLineLimit: 1 }").arg(longText));
    QQuickItem* unlimited = load(QStringLiteral("QuillmarshSheetHeader { width: 260; title: \"Translate\"; subtitle: \"%1\" }").arg(longText));
    QQuickItem* empty = load(QStringLiteral("QuillmarshSheetHeader { width: 260; title: \"Translate\"; subtitle: \"\" }"));
    QQuickItem* absent = load(QStringLiteral("QuillmarshSheetHeader { width: 260; title: \"Translate\" }"));
    ASSERT_TRUE(oneLine && unlimited && empty && absent);
    harness.settle();

    // The text is far too long for 260 points, so a limit of one line must cut it; the elide mode
    // puts the cut in the middle, keeping both the start and the end readable.
    QQuickItem* shortened = findNamed(oneLine, QStringLiteral("subtitle"));
    EXPECT_EQ(shortened->property("lineCount").toInt(), 1);
    EXPECT_TRUE(shortened->property("truncated").toBool());
    EXPECT_EQ(shortened->property("elide").toInt(), int(Qt::ElideMiddle));

    QQuickItem* wrapped = findNamed(unlimited, QStringLiteral("subtitle"));
    EXPECT_GT(wrapped->property("lineCount").toInt(), 1);
    EXPECT_FALSE(wrapped->property("truncated").toBool());

    EXPECT_FALSE(findNamed(empty, QStringLiteral("subtitle"))->isVisible());
    // An empty subtitle must cost no height, not even spacing: the header is as tall as one that
    // never set the property.
    EXPECT_DOUBLE_EQ(empty->implicitHeight(), absent->implicitHeight());
}

TEST_F(SheetTest, TrailingViewStaysAtTheEdgeAtLeast16PointsFromTheTitle)
{
    // With a button 30 points wide, its left edge is at 320 - 30 = 290, so the title column has to
    // end at 274 or earlier to keep the gap of 16.
    QQuickItem* header = load(QStringLiteral(
        "QuillmarshSheetHeader { width: 320; systemImage: \"gearshape\"\n"
        "  title: \"A rather long sheet title that has to wrap onto a second line\"\n"
        "  trailing: QuillmarshNeutralIconButtonStyle { objectName: \"close\"; icon.name: \"xmark\"; size: 30 } }"));
    ASSERT_NE(header, nullptr);
    harness.settle();
    QQuickItem* column = findNamed(header, QStringLiteral("titleColumn"));
    QQuickItem* close = findNamed(header, QStringLiteral("close"));
    ASSERT_NE(close, nullptr);
    EXPECT_DOUBLE_EQ(xIn(close, header) + close->width(), 320);
    EXPECT_GE(xIn(close, header) - (xIn(column, header) + column->width()), 16);
    // The long title gives way by wrapping, which is what leaves the button its place.
    EXPECT_GT(findNamed(header, QStringLiteral("title"))->property("lineCount").toInt(), 1);

    // A short title leaves the trailing view at the edge too.
    QQuickItem* shortHeader = load(QStringLiteral(
        "QuillmarshSheetHeader { width: 320; title: \"Export\"\n"
        "  trailing: Rectangle { objectName: \"mark\"; implicitWidth: 20; implicitHeight: 20 } }"));
    harness.settle();
    QQuickItem* mark = findNamed(shortHeader, QStringLiteral("mark"));
    // The mark is 20 wide, so it has to start at 300 although the short title leaves plenty of
    // free space before it.
    EXPECT_DOUBLE_EQ(xIn(mark, shortHeader) + mark->width(), 320);
}

// The content is the widest band at 200 points; with an inset of 22 on each side it gives the 244
// expected when no size is set.
const char* const fixedBands =
    "header: Rectangle { implicitWidth: 100; implicitHeight: 20 }\n"
    "content: Rectangle { implicitWidth: 200; implicitHeight: 100 }\n"
    "footer: Rectangle { implicitWidth: 120; implicitHeight: 20 }\n";

// Header 20 + 20 + 16, divider 1, content 100 + 18 + 18, divider 1, footer 20 + 16 + 16.
constexpr double naturalHeight = 56 + 1 + 136 + 1 + 52;

// `sizes` is QML text placed ahead of the bands. `width` and `height` are the implicit size
// expected of the whole sheet, `stackWidth` and `stackX` the place of the stack of bands inside
// it.
struct ScaffoldCase {
    const char* sizes;
    double width;
    double height;
    double stackWidth;
    double stackX;
};

TEST_F(SheetTest, ScaffoldSizesFromItsContentWidthAndMinimums)
{
    // minWidth acts differently with and without sheetWidth. Alone, 480 widens the stack itself,
    // which then starts at 0. Next to sheetWidth 400, a minimum of 500 widens only the outer
    // frame, and the stack keeps 400 and moves to (500 - 400) / 2 = 50.
    const ScaffoldCase cases[] = {
        {"", 244, naturalHeight, 244, 0},                                   // content plus paddings
        {"sheetWidth: 460", 460, naturalHeight, 460, 0},
        {"sheetWidth: 400; minWidth: 500", 500, naturalHeight, 400, 50},   // fixed stack centred in the larger frame
        {"minWidth: 480; minHeight: 520", 480, 520, 480, 0},
        {"sheetWidth: 580; minHeight: 540", 580, 540, 580, 0},
    };
    for (const ScaffoldCase& c : cases) {
        QQuickItem* sheet = load(QStringLiteral("QuillmarshSheetScaffold { %1\n%2 }").arg(QString::fromLatin1(c.sizes), QString::fromLatin1(fixedBands)));
        ASSERT_NE(sheet, nullptr) << c.sizes;
        harness.settle();
        EXPECT_DOUBLE_EQ(sheet->implicitWidth(), c.width) << c.sizes;
        EXPECT_DOUBLE_EQ(sheet->implicitHeight(), c.height) << c.sizes;
        QQuickItem* stack = findNamed(sheet, QStringLiteral("stack"));
        EXPECT_DOUBLE_EQ(stack->width(), c.stackWidth) << c.sizes;
        EXPECT_DOUBLE_EQ(stack->x(), c.stackX) << c.sizes;
        // Height beyond the natural 246 is split evenly above and below the stack: a minimum of
        // 520 puts it at (520 - 246) / 2 = 137, and without a minimum it sits at 0.
        EXPECT_DOUBLE_EQ(stack->y(), (c.height - naturalHeight) / 2) << c.sizes;
        // Bands and dividers span the stack; their contents are inset by 22 points.
        for (const char* band : {"headerBand", "headerDivider", "contentBand", "footerDivider", "footerBand"})
            EXPECT_DOUBLE_EQ(findNamed(sheet, QString::fromLatin1(band))->width(), c.stackWidth) << band;
        QQuickItem* content = findNamed(sheet, QStringLiteral("contentBand"))->childItems().first();
        EXPECT_DOUBLE_EQ(content->x(), 22);
        // 44 is the inset of 22 on both sides: a stack of 460 leaves the content 416.
        EXPECT_DOUBLE_EQ(content->width(), c.stackWidth - 44);
    }
}

TEST_F(SheetTest, ScaffoldDrawsOnTheBackdropWithARoundedHairlineFrame)
{
    QQuickItem* sheet = load(QStringLiteral("QuillmarshSheetScaffold { sheetWidth: 300\n%1 }").arg(QString::fromLatin1(fixedBands)));
    ASSERT_NE(sheet, nullptr);
    QQuickItem* backdrop = findNamed(sheet, QStringLiteral("backdrop"));
    EXPECT_DOUBLE_EQ(backdrop->property("cornerRadius").toDouble(), 18);
    EXPECT_DOUBLE_EQ(backdrop->width(), sheet->width());
    QQuickItem* border = findNamed(sheet, QStringLiteral("sheetBorder"));
    // The frame needs the same radius as the backdrop, or the line would leave the backdrop's edge
    // at the corners.
    EXPECT_DOUBLE_EQ(border->property("radius").toDouble(), 18);
    // A rectangle's border is a grouped object, so its colour is reached by way of a QObject
    // pointer.
    EXPECT_THAT(border->property("border").value<QObject*>()->property("color").value<QColor>(),
                test::IsColor(Palette::hairline.resolve(ColorScheme::Dark)));
}

} // namespace
} // namespace qm
