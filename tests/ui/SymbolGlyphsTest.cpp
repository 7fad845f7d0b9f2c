// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuillmarshLog.h"
#include "ui/SymbolGlyphs.h"

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the table from symbol names to icon font characters: the mapped names have glyphs in the
// installed font, and the names listed for the sections are present. An unknown name falls back to
// the neutral glyph and leaves a single entry in the log file.
TEST(SymbolGlyphsTest, EveryMappedSymbolIsAGlyphOfTheIconFont)
{
    QFont font(SymbolGlyphs::fontFamily());
    // Qt quietly substitutes another font when a family is missing. QFontInfo names the font
    // really used, so this stops the test before it examines the wrong one.
    ASSERT_EQ(QFontInfo(font).family(), SymbolGlyphs::fontFamily()) << "the icon font is not installed";
    const QFontMetrics metrics(font);
    const QStringList names = SymbolGlyphs::systemNames();
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        const auto glyph = SymbolGlyphs::knownGlyph(name);
        ASSERT_TRUE(glyph.has_value()) << name.toStdString();
        // Looks at the first UTF-16 unit only, which is enough as long as a glyph is a single
        // unit.
        EXPECT_TRUE(metrics.inFontUcs4(glyph->at(0).unicode())) << name.toStdString();
    }
    EXPECT_TRUE(metrics.inFontUcs4(SymbolGlyphs::neutral().at(0).unicode()));
}

TEST(SymbolGlyphsTest, SectionSymbolsAreMapped)
{
    for (const char* name : {"bubble.left.and.text.bubble.right.fill", "waveform", "globe", "mic.fill",
                             "captions.bubble.fill", "bolt.fill", "folder.fill", "gearshape.fill"})
        EXPECT_TRUE(SymbolGlyphs::knownGlyph(QString::fromLatin1(name)).has_value()) << name;
}

// The design's command-key symbol marks hotkeys (the Hotkeys section, the
// dictation hotkey, dictated items); on Linux that is a keyboard, never ⌘.
TEST(SymbolGlyphsTest, TheHotkeySymbolIsAKeyboardNotTheCommandKey)
{
    EXPECT_EQ(SymbolGlyphs::knownGlyph(QStringLiteral("command")), SymbolGlyphs::knownGlyph(QStringLiteral("keyboard")));
    EXPECT_NE(SymbolGlyphs::knownGlyph(QStringLiteral("command")), std::optional<QString>(QString(QChar(0xeae7))));
}

TEST(SymbolGlyphsTest, UnknownNameShowsTheNeutralGlyphAndIsLoggedOnce)
{
    SymbolGlyphs glyphs;
    const QString unknown = QStringLiteral("no.such.symbol.anywhere");
    EXPECT_EQ(glyphs.glyph(unknown), SymbolGlyphs::neutral());
    EXPECT_EQ(glyphs.glyph(unknown), SymbolGlyphs::neutral());
    // An empty name means no symbol at all, so it gives an empty string and not the neutral glyph.
    EXPECT_TRUE(glyphs.glyph(QString()).isEmpty());

    // Pending log entries must reach the file before it is read, or the count below could come out
    // too low.
    ASSERT_TRUE(QuillmarshLog::drain(std::chrono::seconds(5)));
    QFile log(QuillmarshLog::fileURL());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The name was looked up twice above, but may appear in the log once.
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(unknown), 1);
}

} // namespace
} // namespace qm
