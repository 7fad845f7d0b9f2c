// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the review reads and writes: paragraphs cut at blank lines, the
// target language from the folder, and which translations can be edited.
#include "translation/view/TranslationReviewFiles.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Each row pairs a text with the paragraphs expected from splitParagraphs, and one loop checks
// them all. A lone carriage return does not cut, Unicode spaces at the ends are trimmed, and a
// text of nothing but white space gives an empty list rather than one empty paragraph.
TEST(TranslationReviewTextTest, ParagraphsAreCutAtBlankLinesAndTrimmed)
{
    struct Case {
        QString text;
        QStringList paragraphs;
    };
    const Case cases[] = {
        {u"one\r\n\r\ntwo"_qs, {u"one"_qs, u"two"_qs}},
        {u"line one\nline two\n\nthird"_qs, {u"line one\nline two"_qs, u"third"_qs}},
        {u"one\n\n\ntwo"_qs, {u"one"_qs, u"two"_qs}},
        {u"one\n\n   \n\ntwo"_qs, {u"one"_qs, u"two"_qs}},
        {u"one\rtwo"_qs, {u"one\rtwo"_qs}},
        {u"\u2003one\u00A0\n\n\u2028two\t"_qs, {u"one"_qs, u"two"_qs}},
        {QString(), {}},
        {u" \n\n \t "_qs, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitParagraphs(c.text), c.paragraphs) << c.text.toStdString();
}

// The folder name comes back in lower case, so pt-BR gives pt-br. A name such as "english", "12"
// or ".hidden" gives no target, and the parent folder must be spelled "translate" exactly, since
// "Translate" is refused.
TEST(TranslationReviewTextTest, TheTargetComesOnlyFromALanguageFolderUnderTranslate)
{
    struct Case {
        QString path;
        std::optional<QString> target;
    };
    const Case cases[] = {
        {u"/d/translate/de/book.txt"_qs, u"de"_qs},
        {u"/d/translate/pt-BR/book.txt"_qs, u"pt-br"_qs},
        {u"/d/translate/zh-Hans/book.txt"_qs, u"zh-hans"_qs},
        {u"/d/translate/fil/book.txt"_qs, u"fil"_qs},
        {u"/d/translate/english/book.txt"_qs, std::nullopt},
        {u"/d/translate/12/book.txt"_qs, std::nullopt},
        {u"/d/translate/.hidden/book.txt"_qs, std::nullopt},
        {u"/d/Translate/de/book.txt"_qs, std::nullopt},
        {u"/d/other/de/book.txt"_qs, std::nullopt},
        {u"/d/book.txt"_qs, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reviewTargetLanguage(c.path), c.target) << c.path.toStdString();
}

TEST(TranslationReviewTextTest, OnlyPlainTextAndMarkdownAreEditable)
{
    for (const char* name : {"a.txt", "a.TXT", "a.md", "a.Markdown"})
        EXPECT_TRUE(isEditableTranslation(QString::fromUtf8(name))) << name;
    // Only the last suffix counts, so a.txt.pdf is refused, and so is a name without a suffix.
    for (const char* name : {"a.epub", "a.RTF", "a.docx", "a", "a.txt.pdf"})
        EXPECT_FALSE(isEditableTranslation(QString::fromUtf8(name))) << name;
    // Line ends inside a paragraph become a single \n, a blank line parts the paragraphs, and the
    // text ends with one \n, even for an empty list.
    EXPECT_EQ(joinedParagraphs({u"a\r\nb"_qs, u"c"_qs}), QByteArray("a\nb\n\nc\n"));
    EXPECT_EQ(joinedParagraphs({}), QByteArray("\n"));
}

} // namespace
} // namespace qm::test
