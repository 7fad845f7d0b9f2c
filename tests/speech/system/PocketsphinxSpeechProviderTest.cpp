// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxSpeechProvider.h"

#include "resources/LocalComputeCoordinator.h"
#include "speech/system/AppleSpeechEngine.h"
#include "speech/system/DecodedSpeechAudioReader.h"
#include "speech/system/PocketsphinxRecognition.h"
#include "speech/system/PocketsphinxUtteranceStream.h"
#include "speech/system/PocketsphinxUtterancePlan.h"
#include "speech/system/SystemSpeechAssetRequest.h"
#include "speech/system/WavSpeechAudioReader.h"
#include "support/speech/LibriVox.h"

#include <QtEndian>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace qm {
namespace {

const QString librivox = test::librivoxFolder();

QStringList words(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.toLower().split(space, Qt::SkipEmptyParts);
}

std::vector<std::pair<QString, QStringList>> transcripts()
{
    const auto sentences = test::librivoxSentences();
    EXPECT_TRUE(sentences.has_value()) << "the LibriVox transcript file cannot be read";
    std::vector<std::pair<QString, QStringList>> entries;
    for (const auto& [fileID, said] : sentences.value_or(decltype(sentences)::value_type()))
        entries.push_back({fileID, words(said)});
    return entries;
}

// The 44-byte header of a 16 kHz mono 16-bit WAV file with `dataBytes` of samples.
QByteArray waveHeader(std::uint32_t dataBytes)
{
    QByteArray bytes;
    const auto put32 = [&](std::uint32_t v) { char raw[4]; qToLittleEndian(v, raw); bytes.append(raw, 4); };
    const auto put16 = [&](std::uint16_t v) { char raw[2]; qToLittleEndian(v, raw); bytes.append(raw, 2); };
    bytes += "RIFF";
    put32(36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(16000);
    put32(32000);
    put16(2);
    put16(16);
    bytes += "data";
    put32(dataBytes);
    return bytes;
}

// Writes 16 kHz mono 16-bit samples as a WAV file.
void writeWave(const QString& path, const std::vector<std::int16_t>& samples)
{
    QByteArray bytes = waveHeader(std::uint32_t(samples.size() * 2));
    for (std::int16_t sample : samples) {
        char raw[2];
        qToLittleEndian(std::uint16_t(sample), raw);
        bytes.append(raw, 2);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(PocketsphinxSpeechProviderTest, EveryEnglishCodeIsUSEnglishAndNothingElseIsServed)
{
    const PocketsphinxSpeechProvider provider;
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {u"en"_qs, u"en_US"_qs},    {u"EN"_qs, u"en_US"_qs},   {u"en_GB"_qs, u"en_US"_qs},
        {u"en-AU"_qs, u"en_US"_qs}, {u"en_US.UTF-8"_qs, u"en_US"_qs},
        {u"ru"_qs, std::nullopt},   {u"es_ES"_qs, std::nullopt}, {u"eng"_qs, std::nullopt},
        {u"C"_qs, std::nullopt},    {QString(), std::nullopt},
    };
    for (const auto& [identifier, locale] : cases)
        EXPECT_EQ(provider.supportedLocale(identifier), locale) << identifier.toStdString();
}

// "Auto" recognises English under every locale, since English is all the model
// knows; a language asked for by name is served only when it is English. Before,
// an automatic choice under C, es_ES or ru_RU asked for the locale's own language
// and every file failed as though speech were not set up.
TEST(PocketsphinxSpeechProviderTest, AnAutomaticChoiceRecognisesEnglishUnderEveryLocale)
{
    const QLocale original;
    const std::vector<QString> locales = {u"en_US"_qs, u"C"_qs, u"es_ES"_qs, u"ru_RU"_qs, u"de_DE"_qs};
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> choices = {
        {std::nullopt, u"en_US"_qs}, {u"en"_qs, u"en_US"_qs}, {u"es"_qs, std::nullopt}, {u"ru"_qs, std::nullopt}};
    for (const QString& locale : locales) {
        QLocale::setDefault(QLocale(locale));
        for (const auto& [language, resolved] : choices)
            EXPECT_EQ(AppleSpeechEngine::shared().resolveLocale(language), resolved)
                << locale.toStdString() << " / " << language.value_or(u"auto"_qs).toStdString();
    }
    QLocale::setDefault(original);
}

TEST(PocketsphinxSpeechProviderTest, TheInventoryHasNothingToInstallOrReportsNoModel)
{
    PocketsphinxSpeechProvider installed;
    EXPECT_EQ(installed.assetInstallationRequest(u"en_US"_qs), nullptr);

    QTemporaryDir partial;
    QDir(partial.path()).mkpath(u"en-us"_qs);
    for (const char* name : {"en-us.lm.bin", "cmudict-en-us.dict", "en-us/mdef"}) {
        QFile file(partial.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const QString& folder : {partial.path(), partial.filePath(u"absent"_qs)}) {
        PocketsphinxSpeechProvider missing(folder);
        try {
            missing.assetInstallationRequest(u"en_US"_qs);
            ADD_FAILURE() << "a missing model was reported installed";
        } catch (const AppleSpeechEngine::EngineError& error) {
            EXPECT_TRUE(error.message().startsWith(u"System speech (English) has no model for “en_US”"_qs));
        }
    }
}

// The sequence number of a new permit request, made and handed back at once.
std::uint64_t nextPermitSequence()
{
    auto& compute = LocalComputeCoordinator::shared();
    const auto permit = compute.acquire(LocalComputeCoordinator::Workload::backgroundIndex);
    const std::uint64_t sequence = compute.queueStatus().active->sequence;
    permit->release().wait();
    return sequence;
}

TEST(PocketsphinxSpeechProviderTest, RussianFailsWithTheNoModelMessageBeforeAnyPermit)
{
    const auto before = nextPermitSequence();
    try {
        AppleSpeechEngine::shared().transcribe(librivox + u"/sense_and_sensibility_01_austen_64kb-0880.wav"_qs, u"ru"_qs);
        ADD_FAILURE() << "Russian was recognised";
    } catch (const AppleSpeechEngine::EngineError& error) {
        EXPECT_TRUE(error.message().startsWith(u"System speech (English) has no model for “ru” on this computer."_qs));
    }
    EXPECT_EQ(nextPermitSequence(), before + 1);
}

TEST(PocketsphinxSpeechProviderTest, RealSpeechGivesTimedSegmentsCloseToTheTranscripts)
{
    const auto entries = transcripts();
    ASSERT_EQ(entries.size(), 5u);
    qsizetype errors = 0;
    qsizetype referenceWords = 0;
    for (const auto& [fileID, reference] : entries) {
        const QString path = librivox + u'/' + fileID + u".wav"_qs;
        const double seconds = double(QFileInfo(path).size() - 44) / (2 * 16000);
        const auto transcription = AppleSpeechEngine::shared().transcribe(path, u"en"_qs);

        EXPECT_EQ(transcription.localeIdentifier, u"en_US"_qs);
        ASSERT_FALSE(transcription.segments.empty()) << fileID.toStdString();
        float previousEnd = 0;
        for (std::size_t i = 0; i < transcription.segments.size(); ++i) {
            const TranscriptionSegment& segment = transcription.segments[i];
            EXPECT_EQ(segment.id, int(i));
            EXPECT_FALSE(segment.text.isEmpty());
            EXPECT_GE(segment.start, previousEnd);
            EXPECT_LT(segment.start, segment.end);
            EXPECT_LE(segment.end, seconds + 0.05);
            previousEnd = segment.end;
        }
        QStringList joined;
        for (const TranscriptionSegment& segment : transcription.segments)
            joined << segment.text;
        EXPECT_EQ(transcription.text, joined.join(u' '));

        const QStringList hypothesis = words(transcription.text);
        errors += test::wordEditDistance(reference, hypothesis);
        referenceWords += reference.size();
        std::cout << fileID.toStdString() << ": " << transcription.text.toStdString() << "\n";
    }
    const double wordErrorRate = double(errors) / double(referenceWords);
    std::cout << "word error rate over the LibriVox set: " << wordErrorRate * 100 << "%\n";
    EXPECT_LE(wordErrorRate, 0.40);
    EXPECT_FALSE(LocalComputeCoordinator::shared().queueStatus().active.has_value());
}

TEST(PocketsphinxSpeechProviderTest, AFileLongerThanOneUtteranceKeepsItsWordsAndTimesAcrossTheCut)
{
    // The five sentences back to back, then the third and the last again:
    // about 33 s, just past one utterance, so the decoder runs two and the
    // last sentence ("he might even have been made amiable himself") lies
    // past the cut. Kept this short so that a loaded machine decodes it well
    // within the hang limit.
    const auto entries = transcripts();
    ASSERT_EQ(entries.size(), 5u);
    std::vector<std::int16_t> joined;
    QStringList reference;
    std::vector<double> sentenceStarts;
    for (const std::size_t index : std::initializer_list<std::size_t>{0, 1, 2, 3, 4, 2, 4}) {
        const auto& [fileID, words] = entries[index];
        sentenceStarts.push_back(double(joined.size()) / 16000);
        const auto samples = WavSpeechAudioReader().read(librivox + u'/' + fileID + u".wav"_qs);
        joined.insert(joined.end(), samples.begin(), samples.end());
        reference += words;
    }
    ASSERT_GT(joined.size(), PocketsphinxUtterancePlan::maximumSamples);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"joined.wav"_qs);
    writeWave(path, joined);

    const auto transcription = AppleSpeechEngine::shared().transcribe(path, u"en"_qs);
    ASSERT_FALSE(transcription.segments.empty());
    float previousEnd = 0;
    for (const TranscriptionSegment& segment : transcription.segments) {
        EXPECT_GE(segment.start, previousEnd);
        previousEnd = segment.end;
    }
    EXPECT_LE(previousEnd, double(joined.size()) / 16000 + 0.05);
    // The last sentence ("he might even have been made amiable himself") is heard
    // after its own start, past the cut.
    const auto last = std::find_if(transcription.segments.rbegin(), transcription.segments.rend(),
                                   [](const TranscriptionSegment& s) { return s.text.contains(u"might even"_qs); });
    ASSERT_NE(last, transcription.segments.rend()) << transcription.text.toStdString();
    EXPECT_GE(last->end, sentenceStarts.back());
    const double wordErrorRate =
        double(test::wordEditDistance(reference, words(transcription.text))) / double(reference.size());
    std::cout << "word error rate over the joined set: " << wordErrorRate * 100 << "%\n";
    // One decoder over the whole file gets 29.0% here (over the five sentences
    // twice, 31.0%, as pocketsphinx_continuous did); a fresh decoder per
    // utterance that learnt the recording's cepstral mean again from the
    // model's default did worse (34.5% over the five sentences twice).
    EXPECT_LE(wordErrorRate, 0.325);
}

// An hour of silence before one spoken sentence, written a second at a time
// (115 MB): the recogniser reads it a piece at a time and holds a few seconds
// at once; the decoder hears the silent hour, as pocketsphinx_continuous
// would, but its detector keeps it from the search, and the sentence's words
// are placed after the hour.
TEST(PocketsphinxSpeechProviderTest, AnHourOfSilenceIsStreamedAndNeverSearched)
{
    const auto entries = transcripts();
    ASSERT_FALSE(entries.empty());
    const auto sentence = WavSpeechAudioReader().read(librivox + u'/' + entries.front().first + u".wav"_qs);
    constexpr std::size_t second = 16000;
    constexpr std::size_t silentSeconds = 3600;
    QTemporaryDir folder;
    const QString path = folder.filePath(u"long.wav"_qs);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(waveHeader(std::uint32_t((silentSeconds * second + sentence.size()) * 2)));
        const std::vector<std::int16_t> silence(second, 0);
        for (std::size_t s = 0; s < silentSeconds; ++s)
            ASSERT_EQ(file.write(reinterpret_cast<const char*>(silence.data()), qint64(second * 2)), qint64(second * 2));
        file.write(reinterpret_cast<const char*>(sentence.data()), qint64(sentence.size() * 2));
    }

    PocketsphinxRecognition recognition(PocketsphinxModelFiles(PocketsphinxSpeechProvider::defaultModelFolder()),
                                        DecodedSpeechAudioReader().open(path));
    std::vector<SystemSpeechResult> results;
    recognition.run([&](const SystemSpeechResult& result) { results.push_back(result); }, {});

    const PocketsphinxRecognition::Statistics statistics = recognition.statistics();
    EXPECT_LE(statistics.peakHeldSamples,
              2 * PocketsphinxUtteranceStream::lookaheadSamples + PocketsphinxUtteranceStream::blockSamples);
    EXPECT_EQ(statistics.fedSamples, silentSeconds * second + sentence.size());
    // The sentence and the fifth of a second of silence the detector keeps before speech.
    EXPECT_LE(statistics.searchedSamples, sentence.size() + second / 5) << "the silent hour reached the search";
    EXPECT_GT(statistics.searchedSamples, sentence.size() / 2);
    ASSERT_FALSE(results.empty());
    for (const SystemSpeechResult& result : results)
        EXPECT_GE(result.start, double(silentSeconds)) << result.text.toStdString();
}

} // namespace
} // namespace qm
