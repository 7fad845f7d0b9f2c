// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/roles/SpeechFallbackReason.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "speech/voice/QwenLanguageName.h"
#include "speech/voice/ReadAloudLanguage.h"
#include "speech/voice/StreamingTextChunks.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The length of each chunk in user-perceived characters.
std::vector<int> perceivedLengths(const QStringList& chunks)
{
    std::vector<int> lengths;
    for (const QString& chunk : chunks)
        lengths.push_back(int(chunk.toUcs4().size() - chunk.count(QChar(0x0301))));
    return lengths;
}

TEST(ReadAloudLanguage, CyrillicFirstThenTheRecogniser)
{
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {u"Привет, как у тебя дела сегодня вечером?"_qs, u"ru-RU"_qs},
        // 4 of 13 scalars (31 %) are Cyrillic.
        {u"abcdefghiЖЖЖЖ"_qs, u"ru-RU"_qs},
        {u"The weather is lovely today and we are going for a walk in the park."_qs, u"en-US"_qs},
        {u"Mañana por la mañana vamos a ir al mercado para comprar frutas y verduras."_qs, u"es-ES"_qs},
        {u"Morgen früh gehen wir auf den Markt, um Obst und Gemüse zu kaufen."_qs, u"de"_qs},
        {u""_qs, u"en-US"_qs},
        {u"12345 678 !!!"_qs, u"en-US"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readAloudLanguage(c.text), c.expected) << c.text.toStdString();
}

TEST(ReadAloudLanguage, OnlyTheFirstTwoThousandCharactersAreRecognised)
{
    const QString german = u"Morgen früh gehen wir auf den Markt, um Obst und Gemüse zu kaufen. "_qs.repeated(30);
    const QString spanish = u"Mañana por la mañana vamos a ir al mercado para comprar frutas y verduras. "_qs.repeated(60);
    EXPECT_EQ(readAloudLanguage(german.left(2000) + spanish), u"de"_qs);
}

TEST(ChunkForStreaming, ALongSentenceWithoutBreaksIsCutAtTheFirstLimitThenPacked)
{
    EXPECT_EQ(perceivedLengths(chunkForStreaming(QString(1000, u'x'), 160, 380)),
              (std::vector<int>{160, 321, 321, 201}));
    // Lengths count what a reader sees: an accented letter of two code points is one.
    const QStringList accented = chunkForStreaming(u"e\u0301"_qs.repeated(1000), 160, 380);
    EXPECT_EQ(perceivedLengths(accented), (std::vector<int>{160, 321, 321, 201}));
    EXPECT_EQ(accented.first().size(), 320);
}

TEST(ChunkForStreaming, ShortTextsAndSentencePacking)
{
    EXPECT_TRUE(chunkForStreaming(u"  \n "_qs, 160, 380).isEmpty());
    EXPECT_EQ(chunkForStreaming(u"  "_qs + QString(160, u'a') + u" \n"_qs, 160, 380), QStringList{QString(160, u'a')});

    const QString first = QString(99, u'A') + u'.';
    const QString second = QString(60, u'B') + u'.';
    EXPECT_EQ(chunkForStreaming(first + u' ' + second, 160, 380), (QStringList{first, second}));

    // After the first chunk, short sentences join until 380 would be passed.
    QStringList sentences;
    for (int i = 0; i < 8; ++i)
        sentences << QString(99, QChar(u'A' + i)) + u'.';
    const QStringList chunks = chunkForStreaming(sentences.join(u' '), 160, 380);
    EXPECT_EQ(chunks, (QStringList{sentences[0], sentences.mid(1, 3).join(u' '), sentences.mid(4, 3).join(u' '),
                                   sentences[7]}));
}

TEST(ChunkForStreaming, ALongSentenceIsCutAfterItsLastBreakCharacter)
{
    const QString sentence = QString(149, u'a') + u",   "_qs + QString(100, u'b');
    const QStringList pieces = splitLongSentence(sentence, 160);
    EXPECT_EQ(pieces, (QStringList{QString(149, u'a') + u',', QString(100, u'b')}));
    EXPECT_EQ(chunkForStreaming(sentence, 160, 380), pieces);

    // Without a break character the last space cuts; the space stays with neither piece.
    EXPECT_EQ(splitLongSentence(u"aaaa bbbb cccc"_qs, 7), (QStringList{u"aaaa"_qs, u"bbbb"_qs, u"cccc"_qs}));
    EXPECT_EQ(splitLongSentence(u"aa»bbbbbb"_qs, 5), (QStringList{u"aa»"_qs, u"bbbbb"_qs, u"b"_qs}));
}

TEST(QwenLanguageName, ByTheFirstTwoLettersWithEnglishForTheRest)
{
    const struct {
        QString language;
        QString expected;
    } cases[] = {
        {u"pt-BR"_qs, u"Portuguese"_qs}, {u"nl"_qs, u"English"_qs}, {u"RU-ru"_qs, u"Russian"_qs},
        {u"zh-Hant"_qs, u"Chinese"_qs},  {u"ja"_qs, u"Japanese"_qs}, {u"ko"_qs, u"Korean"_qs},
        {u"de"_qs, u"German"_qs},        {u"fr-CA"_qs, u"French"_qs}, {u"es-ES"_qs, u"Spanish"_qs},
        {u"it"_qs, u"Italian"_qs},       {u"en-US"_qs, u"English"_qs}, {u""_qs, u"English"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qwenLanguageName(c.language), c.expected) << c.language.toStdString();
}

TEST(SpeechFallbackReason, MessagesNameModelsOnlyWhenAskedAndCodesAreFixed)
{
    using Reason = SpeechFallbackReason;
    const struct {
        Reason reason;
        QString plain;
        QString named;
        QString code;
    } cases[] = {
        {Reason::engineFailed(u"It broke."_qs), u"It broke."_qs, u"It broke."_qs, u"voice.engineFailed"_qs},
        {Reason::engineFailed({}), u""_qs, u""_qs, u"voice.engineFailed"_qs},
        {Reason::qwenPackOff(), u"The optional local speech pack is switched off in settings"_qs,
         u"Qwen3 voice is switched off in settings"_qs, u"voice.packOff"_qs},
        {Reason::qwenVoiceNotReady(), u"The studio voice is not set up yet"_qs, u"Qwen3-TTS is not set up yet"_qs,
         u"voice.notSetUp"_qs},
        {Reason::qwenASRNotReady(), u"Live multilingual speech recognition is not set up yet"_qs,
         u"Qwen3-ASR is not set up yet"_qs, u"asr.notSetUp"_qs},
    };
    for (const auto& c : cases) {
        InMemoryUserDefaults defaults;
        EXPECT_EQ(c.reason.message(defaults), c.plain);
        EXPECT_EQ(c.reason.usageCode(), c.code);
        SettingsKeys::showModelNames.write(defaults, true);
        EXPECT_EQ(c.reason.message(defaults), c.named);
        SettingsKeys::showModelNames.write(defaults, false);
        SettingsKeys::developerMode.write(defaults, true);
        EXPECT_EQ(c.reason.message(defaults), c.named);
    }
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"ru"_qs);
    EXPECT_EQ(Reason::qwenVoiceNotReady().message(), u"Студийный голос ещё не настроен"_qs);
}

} // namespace
} // namespace qm
