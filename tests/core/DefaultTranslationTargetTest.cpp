// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/DefaultTranslationTarget.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the language proposed for a translation, given the source and the reader's language.
// Candidates come in the order reader, English, Spanish, Russian, without the source, and the
// first one offered wins.
TEST(DefaultTranslationTarget, NeverTheSourceAndTheReadersLanguageFirst)
{
    const struct {
        const char* source;
        const char* reader;
        const char* expected;
    } cases[] = {
        {"auto", "en", "es"}, // English pasted by an English reader is not "translated" into English
        {"auto", "es", "en"},
        {"auto", "ru", "en"},
        {"", "es", "en"},
        {"en", "en", "es"},
        {"en-US", "en", "es"},
        {"EN", "ru", "ru"},
        {"ru", "en", "en"},
        {"ru", "ru", "en"},
        {"es", "es", "en"},
        {"de", "es", "es"},
        {"fr_CA", "en", "en"},
    };
    // The region is ignored: en-US with reader en counts as English and gives es.
    for (const auto& c : cases) {
        const QString target = defaultTranslationTarget(QString::fromLatin1(c.source), QString::fromLatin1(c.reader));
        EXPECT_EQ(target, QString::fromLatin1(c.expected)) << c.source << " / " << c.reader;
    }
}

TEST(DefaultTranslationTarget, TakesTheFirstOfferedCandidate)
{
    // A surface that offers fewer languages skips those it lacks.
    EXPECT_EQ(defaultTranslationTarget(u"en"_qs, u"en"_qs, {u"ru"_qs, u"de"_qs}), u"ru"_qs);
    // The source ru is ruled out and de is no candidate here, so the result is empty.
    EXPECT_EQ(defaultTranslationTarget(u"ru"_qs, u"ru"_qs, {u"ru"_qs, u"de"_qs}), QString());
    // With auto the reader's own language is left out, as if the text were written in it.
    EXPECT_EQ(translationTargetOrder(u"auto"_qs, u"ru"_qs), (QStringList{u"en"_qs, u"es"_qs}));
    EXPECT_EQ(translationTargetOrder(u"de"_qs, u"es"_qs), (QStringList{u"es"_qs, u"en"_qs, u"ru"_qs}));
}

} // namespace
} // namespace qm
