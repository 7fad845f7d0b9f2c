// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "core/types/SpeechLanguageSupport.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The English system recogniser installed, and a Whisper download that would
// add the other languages.
SpeechLanguageSupport englishWithAWhisperDownload()
{
    SpeechLanguageSupport support;
    support.isKnown = true;
    support.installed = {LanguageChoice::en};
    support.automaticLanguage = LanguageChoice::en;
    support.downloadModelName = u"Whisper Small"_qs;
    support.downloadModelDescription = u"Fast speech recognition"_qs;
    support.languagesADownloadAdds = 16;
    return support;
}

// Inside a sentence the download keeps one name, the one Models & Quality and
// the first run give it, starting lower-case where the language writes common
// nouns so; with model names shown its own name stands as it is.
TEST(SpeechLanguageSupport, TheDownloadIsNamedAsEverywhereAndReadsInsideTheSentence)
{
    const struct {
        const char* language;
        bool names;
        const char* line;
        const char* automatic;
    } cases[] = {
        {"en", false, "Download Fast speech recognition in Models & Quality to transcribe 16 more languages.",
         "Only “English” can be transcribed until “Fast speech recognition” is installed: Auto-detect needs it to "
         "identify the language. Download it, or choose “English”."},
        {"ru", false, "Скачайте быстрое распознавание речи в разделе «Модели и качество», чтобы расшифровывать ещё 16 языков.",
         "Можно расшифровать только язык «английский», пока не установлен компонент «быстрое распознавание речи»: без "
         "него автоопределение не узнает язык. Скачайте его или выберите «английский»."},
        {"es", false, "Descarga reconocimiento de voz rápido en Modelos y calidad para transcribir 16 idiomas más.",
         "Solo se puede transcribir «inglés» hasta que se instale el componente «reconocimiento de voz rápido»: la "
         "detección automática lo necesita para identificar el idioma. Descárgalo o elige «inglés»."},
        {"ru", true, "Скачайте Whisper Small в разделе «Модели и качество», чтобы расшифровывать ещё 16 языков.",
         nullptr},
    };
    const SpeechLanguageSupport support = englishWithAWhisperDownload();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.names ? " names" : ""));
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(c.language));
        EXPECT_EQ(languageDownloadLine(support, c.names), QString::fromUtf8(c.line));
        const std::optional<QString> refusal = languageRefusal(support, LanguageChoice::auto_, c.names);
        ASSERT_TRUE(refusal.has_value());
        if (c.automatic)
            EXPECT_EQ(*refusal, QString::fromUtf8(c.automatic));
        EXPECT_EQ(refusal->contains(u"Whisper"_qs), c.names) << refusal->toStdString();
    }
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
}

} // namespace
} // namespace qm
