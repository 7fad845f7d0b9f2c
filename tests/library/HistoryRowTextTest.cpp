// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "library/detail/HistoryRowText.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the texts that a history row shows: the badge, the kind word, the plain preview and the
// snippet around a search hit, including its rich text. This helper builds the items in memory.
// The labels follow a language setting shared by the whole process, so the label tests hold an
// InterfaceLanguage object while they call the functions. The preview and snippet tests need no
// such object, since their expected texts come from the item's own text.
HistoryItem item(HistorySource source, const QString& sourceName, const QString& text = {}, bool segmented = false)
{
    HistoryItem made;
    made.sourceType = source;
    made.sourceName = sourceName;
    made.text = text;
    // An empty segment is enough, as the kind word of a file depends on whether there are
    // segments: "Transcript" with them, "Text" without.
    if (segmented)
        made.segments.push_back(HistorySegment{});
    return made;
}

// Sets the interface language for as long as the object lives. The destructor writes "en", not the
// value found before, so after an inner object ends the language is English even if an outer one
// asked for another.
class InterfaceLanguage {
public:
    explicit InterfaceLanguage(const char* code) { write(code); }
    ~InterfaceLanguage() { write("en"); }

private:
    static void write(const char* code)
    {
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(code));
    }
};

TEST(HistoryRowText, BadgeAndKindWordBySource)
{
    const InterfaceLanguage english("en");
    // For files, the four letters of "flac" still make a badge but the five of "mpeg4" fall back
    // to "FILE", as do a missing extension and a bare trailing dot. The other sources have a fixed
    // badge whatever the name ends in.
    const struct {
        HistoryItem item;
        const char* badge;
        const char* kind;
    } cases[] = {
        {item(HistorySource::file, u"talk.mp3"_qs, {}, true), "MP3", "Transcript"},
        {item(HistorySource::file, u"/home/a/lecture.flac"_qs, {}, true), "FLAC", "Transcript"},
        {item(HistorySource::file, u"clip.mpeg4"_qs), "FILE", "Text"},
        {item(HistorySource::file, u"notes"_qs), "FILE", "Text"},
        {item(HistorySource::file, u"trailing."_qs), "FILE", "Text"},
        // Only the last path component's extension counts.
        {item(HistorySource::file, u"/media/v1.2/recording"_qs), "FILE", "Text"},
        {item(HistorySource::voiceMemo, u"memo.m4a"_qs), "MIC", "Voice note"},
        {item(HistorySource::dictation, u"dictation.wav"_qs), "TXT", "Dictation"},
        {item(HistorySource::url, u"https://example.org/watch.html"_qs), "URL", "Link"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HistoryRowText::badgeText(c.item), QString::fromLatin1(c.badge)) << c.item.sourceName.toStdString();
        EXPECT_EQ(HistoryRowText::kindLabel(c.item), QString::fromLatin1(c.kind)) << c.item.sourceName.toStdString();
    }
}

// "FILE" is a word and follows the interface language; codes and extensions
// stay as they are.
TEST(HistoryRowText, TheFileBadgeIsInTheInterfaceLanguage)
{
    const struct {
        const char* language;
        const char* file;
    } cases[] = {{"en", "FILE"}, {"ru", "ФАЙЛ"}, {"es", "ARCH"}};
    for (const auto& c : cases) {
        // Made inside the loop, so each pass ends in English before the next language is written.
        const InterfaceLanguage language(c.language);
        EXPECT_EQ(HistoryRowText::badgeText(item(HistorySource::file, u"notes"_qs)), QString::fromUtf8(c.file));
        EXPECT_EQ(HistoryRowText::badgeText(item(HistorySource::file, u"talk.mp3"_qs)), u"MP3"_qs) << c.language;
        EXPECT_EQ(HistoryRowText::badgeText(item(HistorySource::url, u"x"_qs)), u"URL"_qs) << c.language;
    }
}

TEST(HistoryRowText, KindWordFollowsTheInterfaceLanguage)
{
    const InterfaceLanguage russian("ru");
    EXPECT_EQ(HistoryRowText::kindLabel(item(HistorySource::dictation, {})), u"Диктовка"_qs);
    // Written while the Russian object is still alive; the later write wins. Both destructors then
    // leave English behind.
    const InterfaceLanguage spanish("es");
    EXPECT_EQ(HistoryRowText::kindLabel(item(HistorySource::file, u"a.wav"_qs, {}, true)), u"Transcripción"_qs);
}

TEST(HistoryRowText, PlainPreviewCutsAt140CharactersAfterTrimming)
{
    const QString x140 = QString(140, u'x');
    // "é" written as e plus a combining accent is one character of two code units.
    QString accents;
    // 141 characters are 282 code units. The preview keeps 140 of them, which is the left(280)
    // expected below; a cut at 140 code units would keep only 70.
    for (int i = 0; i < 141; ++i)
        accents += u"e\u0301"_qs;
    const struct {
        QString text;
        QString preview;
    } cases[] = {
        {x140, x140},
        {x140 + u'y', x140 + u"…"_qs},
        {u"\n  "_qs + x140 + u"  \n"_qs, x140},
        {u"first\nsecond\nthird"_qs, u"first second third"_qs},
        {accents, accents.left(280) + u"…"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HistoryRowText::plainPreview(item(HistorySource::file, u"a"_qs, c.text)), c.preview);
}

TEST(HistoryRowText, NoSnippetForBlankOrMissingQuery)
{
    const HistoryItem spoken = item(HistorySource::file, u"a"_qs, u"Hello world"_qs);
    // "Hello\n" finds nothing although the text contains "Hello": a line feed at the end of the
    // query is not trimmed away, unlike the blank and the tab in the next test.
    for (const QString& query : {QString(), u"  \t "_qs, u"planet"_qs, u"Hello\n"_qs})
        EXPECT_FALSE(HistoryRowText::matchSnippet(spoken, query).has_value()) << query.toStdString();
}

TEST(HistoryRowText, SnippetKeepsThirtyCharactersOnEachSide)
{
    const QString thirty = QString(30, u'a');
    // The two flags tell whether text was cut off before and after the hit. With exactly thirty
    // characters on each side both are false; one more at either end, "b" and "c", is dropped and
    // sets its flag.
    const struct {
        QString text;
        MatchSnippet snippet;
    } cases[] = {
        {thirty + u"Hello"_qs + thirty, {thirty, u"Hello"_qs, thirty, false, false}},
        {u"b"_qs + thirty + u"Hello"_qs + thirty + u"c"_qs, {thirty, u"Hello"_qs, thirty, true, true}},
        // The hit reads as the text writes it; line feeds become blanks.
        {u"say\nHELLO\nthere"_qs, {u"say "_qs, u"HELLO"_qs, u" there"_qs, false, false}},
        // Thirty characters, not code units: each "é" here is two.
        {u"z"_qs + QString(30, u'e').replace(u"e"_qs, u"e\u0301"_qs) + u"hello"_qs,
         {QString(30, u'e').replace(u"e"_qs, u"e\u0301"_qs), u"hello"_qs, {}, true, false}},
    };
    for (const auto& c : cases) {
        // The query is trimmed and compared without regard to case, so " hello\t" hits both
        // "Hello" and "HELLO".
        const auto snippet = HistoryRowText::matchSnippet(item(HistorySource::file, u"a"_qs, c.text), u" hello\t"_qs);
        ASSERT_TRUE(snippet.has_value()) << c.text.toStdString();
        EXPECT_EQ(*snippet, c.snippet) << c.text.toStdString();
    }
}

TEST(HistoryRowText, SnippetIsEscapedBeforeTheHitIsBolded)
{
    const HistoryItem marked = item(HistorySource::file, u"a"_qs, u"Tom & <b>Jerry</b> say hi"_qs);
    const auto snippet = HistoryRowText::matchSnippet(marked, u"jerry"_qs);
    ASSERT_TRUE(snippet.has_value());
    // The text before, the hit and the text after are escaped one by one, so the tags in the
    // item's text show as text and only the added ones format.
    EXPECT_EQ(snippet->toRichText(u"#3366cc"_qs),
              u"Tom &amp; &lt;b&gt;<b><font color=\"#3366cc\">Jerry</font></b>&lt;/b&gt; say hi"_qs);

    // The hit is looked up in the plain text and escaped afterwards. In text escaped beforehand,
    // "&" would match just the start of "&amp;" and split it.
    const HistoryItem ampersand = item(HistorySource::file, u"a"_qs, u"R&D costs"_qs);
    const auto amp = HistoryRowText::matchSnippet(ampersand, u"&"_qs);
    ASSERT_TRUE(amp.has_value());
    EXPECT_EQ(amp->toRichText(u"red"_qs), u"R<b><font color=\"red\">&amp;</font></b>D costs"_qs);
}

} // namespace
} // namespace qm
