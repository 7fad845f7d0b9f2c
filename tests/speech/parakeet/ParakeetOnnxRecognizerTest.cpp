// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetOnnxRecognizer.h"

#include "base/CancellationError.h"
#include "speech/parakeet/LinuxBatchAsrBackend.h"
#include "speech/parakeet/ParakeetError.h"
#include "speech/parakeet/BatchAsrUnavailableError.h"
#include "speech/parakeet/ParakeetModelBundle.h"
#include "speech/parakeet/ParakeetOnnxModel.h"
#include "speech/parakeet/ParakeetTestGraphs.h"
#include "speech/parakeet/ParakeetTokenText.h"
#include "speech/support/TestGraph.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace qm {
namespace {

using test::ParakeetTestAudio;
using test::ParakeetTestGraphs;
using Piece = ParakeetTestAudio::Piece;

// Runs the recogniser and the batch manager over tiny generated ONNX graphs in which loudness
// stands for a token, so expected words and times can be worked out by hand. ParakeetTestAudio
// paints stretches of constant amplitude, writePack() puts the matching graphs and vocabulary into
// a temporary folder, and the fixture's bundle() loads them through the backend, so the pack has
// to be written first. Results are then read from the recogniser itself or through a prepared
// manager. The numbers here are positions in ParakeetTestGraphs::pieces() and must move with that
// list.
constexpr int alpha = 0, bravo = 1, charlie = 2, delta = 3, echo = 4, kilo = 10, ing = 11;

class ParakeetOnnxRecognizerTest : public ::testing::Test {
protected:
    // Declared before the backend, so the folder and its model files are removed after the backend
    // is destroyed.
    QTemporaryDir folder;
    LinuxBatchAsrBackend backend;

    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // Needs a pack in the folder. One graph does the work of both decoder and joint, so the two
    // fields share a model. The vocabulary is checked with EXPECT because a gtest ASSERT cannot
    // stand in a function that returns a value.
    ParakeetModelBundle bundle()
    {
        ParakeetModelBundle bundle;
        bundle.preprocessor = backend.loadModel(path("nemo128.onnx"), bundle.configuration);
        bundle.encoder = backend.loadModel(path("encoder-model.int8.onnx"), bundle.configuration);
        bundle.decoder = backend.loadModel(path("decoder_joint-model.int8.onnx"), bundle.configuration);
        bundle.joint = bundle.decoder;
        QFile vocabulary(path("vocab.txt"));
        EXPECT_TRUE(vocabulary.open(QIODevice::ReadOnly));
        bundle.vocabulary = ParakeetTokenText::parseVocabulary(vocabulary.readAll());
        return bundle;
    }

    // Writes the pack anew on each call, so one test can run the same samples under several step
    // lengths, then calls the recogniser without a manager in between.
    ParakeetTranscript recognize(const std::vector<float>& samples, int durationIndex = 1)
    {
        ParakeetTestGraphs::writePack(folder.path(), durationIndex);
        const ParakeetModelBundle loaded = bundle();
        auto session = [](const std::shared_ptr<const BatchAsrModel>& model) {
            // The recogniser takes sessions, which the general model type does not hand out here;
            // a model that is not a ParakeetOnnxModel would leave the cast as null.
            return std::dynamic_pointer_cast<const ParakeetOnnxModel>(model)->session();
        };
        ParakeetOnnxRecognizer recognizer({session(loaded.preprocessor), session(loaded.encoder), session(loaded.decoder)},
                                          loaded.vocabulary);
        return recognizer.recognize(samples);
    }
};

TEST_F(ParakeetOnnxRecognizerTest, GreedyLoopOverTheGraphsGivesWordsAndTimes)
{
    // alpha at frames 2-5, bravo at 10-13, "▁kilo" + "ing" at 20-23 and 24-27.
    const std::vector<float> samples = ParakeetTestAudio::make(
        40, {{alpha, 2, 4}, {bravo, 10, 4}, {kilo, 20, 4}, {ing, 24, 4}});
    struct Case {
        int durationIndex;
        std::vector<WordStamp> words;
    };
    // Times are frames × 0.08 s, and a word ends one step after its last token. Alpha is emitted
    // on frame 2, so it runs from 0.16 to 3 × 0.08 = 0.24, or to 4 × 0.08 = 0.32 with steps of
    // two. "ing" comes on frame 24, so "kiloing" ends at 25 × 0.08 = 2.0. The later frames of a
    // stretch add no token, because the graph answers blank to the value it emitted last.
    const std::vector<Case> cases{
        // Zero: every token is followed by a blank on its frame, which moves one on.
        {0, {{u"alpha"_qs, 0.16, 0.24}, {u"bravo"_qs, 0.80, 0.88}, {u"kiloing"_qs, 1.60, 2.0}}},
        {1, {{u"alpha"_qs, 0.16, 0.24}, {u"bravo"_qs, 0.80, 0.88}, {u"kiloing"_qs, 1.60, 2.0}}},
        // Two: only even frames are visited; every stretch still starts on one.
        {2, {{u"alpha"_qs, 0.16, 0.32}, {u"bravo"_qs, 0.80, 0.96}, {u"kiloing"_qs, 1.60, 2.08}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.durationIndex);
        const ParakeetTranscript transcript = recognize(samples, c.durationIndex);
        // Must stop the test on a mismatch: the loop below indexes the transcript by the expected
        // count.
        ASSERT_EQ(transcript.words.size(), c.words.size()) << transcript.text().toStdString();
        for (std::size_t i = 0; i < c.words.size(); ++i) {
            EXPECT_EQ(transcript.words[i].word, c.words[i].word);
            EXPECT_NEAR(transcript.words[i].start, c.words[i].start, 1e-6);
            EXPECT_NEAR(transcript.words[i].end, c.words[i].end, 1e-6);
        }
        EXPECT_GT(transcript.confidence, 0.99f);
    }
}

TEST_F(ParakeetOnnxRecognizerTest, SilenceGivesNoWordsAndNoConfidence)
{
    const ParakeetTranscript transcript = recognize(std::vector<float>(16000, 0.0f));
    EXPECT_TRUE(transcript.words.empty());
    // With no token emitted there is nothing to be confident about, and the value has to be
    // exactly zero, not a leftover or a division by zero.
    EXPECT_EQ(transcript.confidence, 0.0f);
}

// Frames of 80 ms: 70 s is 875 frames; chunks of 20 s (250 frames) every
// 16 s (200 frames), so the cuts are at frames 225, 425, 625 and 825.
TEST_F(ParakeetOnnxRecognizerTest, SeventySecondsAreChunkedAndJoinedWithoutLostOrRepeatedWords)
{
    struct Case {
        const char* name;
        std::vector<Piece> seam;
    };
    // The chunks overlap by 50 frames and the cut lies in the middle. In the "cut short" case the
    // first chunk ends after frame 249, so it hears "kilo" without "ing"; the word starts after
    // the cut at 225 and must come whole from the second chunk, which begins at frame 200.
    const std::vector<Case> cases{
        {"a word inside the first overlap, before the cut", {{delta, 205, 5}}},
        {"a word across the cut", {{delta, 222, 6}}},
        {"a word starting on the cut", {{delta, 225, 4}}},
        {"a word the first chunk cuts short at its end", {{kilo, 246, 4}, {ing, 250, 4}}},
        {"a word on the first frame of the second chunk", {{delta, 200, 3}, {echo, 240, 3}}},
        {"a word across the last cut into the short last chunk", {{delta, 822, 6}, {echo, 860, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // alpha, bravo, charlie in turn every 2 s, away from the case's words.
        std::vector<Piece> pieces = c.seam;
        // Counts placed words, not slots, so a skipped slot does not break the rotation.
        // Neighbours must differ: the graph gives blank for the token emitted last, even after a
        // silence, so the same word twice running would be heard once.
        int next = 0;
        for (int frame = 5; frame + 4 < 875; frame += 25) {
            const bool clear = std::all_of(c.seam.begin(), c.seam.end(), [&](const Piece& p) {
                // Keeps at least three silent frames between a filler and a case word. With delta
                // on 822-827, the filler at 830 is dropped, since 822 + 6 + 2 is not below 830,
                // while the one at 805 stays.
                return frame + 4 + 2 < p.frame || p.frame + p.frames + 2 < frame;
            });
            if (clear)
                pieces.push_back({next++ % 3, frame, 4});
        }
        // The expected text is built in order of time, and "ing" has to come straight after the
        // "kilo" it continues.
        std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.frame < b.frame; });
        QStringList expected;
        std::vector<double> starts;
        for (const Piece& piece : pieces) {
            const QString text = ParakeetTestGraphs::pieces()[piece.id];
            // A piece with the word mark opens a word and gives its start; one without is glued to
            // the word before, so it can never be the first piece. "▁kilo" on 246 and "ing" on 250
            // give one word, "kiloing", starting at 246 × 0.08 = 19.68 s.
            if (text.startsWith(ParakeetTokenText::wordStart)) {
                expected.append(text.mid(1));
                starts.push_back(piece.frame * 0.08);
            } else {
                expected.last() += text;
            }
        }

        const std::vector<float> samples = ParakeetTestAudio::make(875, pieces);
        // Ties the frame numbers to seconds: 875 frames of 1280 samples are 1,120,000 samples, or
        // 70 s at 16 kHz.
        ASSERT_EQ(samples.size(), std::size_t(70 * 16000));
        const ParakeetTranscript transcript = recognize(samples);
        EXPECT_EQ(transcript.text().toStdString(), expected.join(u' ').toStdString());
        // Bounded by both lists, so a lost or extra word is reported by the text comparison above
        // and does not lead to a read past the end.
        for (std::size_t i = 0; i < transcript.words.size() && i < starts.size(); ++i)
            EXPECT_NEAR(transcript.words[i].start, starts[i], 1e-6) << i;
    }
}

TEST_F(ParakeetOnnxRecognizerTest, ManagerGivesTextAndConfidence)
{
    ParakeetTestGraphs::writePack(folder.path());
    const std::shared_ptr<BatchAsrManager> manager = backend.makeManager();
    const std::vector<float> samples = ParakeetTestAudio::make(20, {{charlie, 1, 4}, {bravo, 8, 4}});
    const auto state = manager->makeDecoderState(2);
    // A manager without models refuses to recognise, though it already hands out decoder states;
    // this same state is used again once the models are in.
    EXPECT_THROW(manager->recognize(samples, *state, std::nullopt), BatchAsrUnavailableError);

    manager->prepare(bundle());
    const BatchAsrResult result = manager->recognize(samples, *state, BatchAsrLanguage::en);
    EXPECT_EQ(result.text, u"charlie bravo"_qs);
    EXPECT_GT(result.confidence, 0.99f);

    manager->cleanup();
    // cleanup() takes the manager back to its unprepared behaviour, with the same error as before
    // prepare().
    EXPECT_THROW(manager->recognize(samples, *state, std::nullopt), BatchAsrUnavailableError);
}

TEST_F(ParakeetOnnxRecognizerTest, ManagerRefusesALanguageItsModelDoesNotRecognise)
{
    ParakeetTestGraphs::writePack(folder.path());
    const std::vector<float> samples = ParakeetTestAudio::make(8, {{charlie, 1, 4}});
    struct Case {
        QSet<QString> languages;
        std::optional<BatchAsrLanguage> hint;
        int errorCode; // 0: recognised
    };
    // A hint outside the bundle's languages is refused with code 6. No hint is accepted, and an
    // empty language set restricts nothing, so even sr passes there.
    const std::vector<Case> cases{
        {{u"en"_qs}, BatchAsrLanguage::en, 0},
        {{u"en"_qs}, std::nullopt, 0},
        {{u"en"_qs}, BatchAsrLanguage::es, 6},
        {{u"en"_qs, u"es"_qs}, BatchAsrLanguage::es, 0},
        {{u"en"_qs, u"es"_qs}, BatchAsrLanguage::sr, 6},
        {{}, BatchAsrLanguage::sr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint ? languageCode(*c.hint).toStdString() : "no hint");
        ParakeetModelBundle loaded = bundle();
        loaded.languages = c.languages;
        const std::shared_ptr<BatchAsrManager> manager = backend.makeManager();
        manager->prepare(loaded);
        const auto state = manager->makeDecoderState(2);
        try {
            EXPECT_EQ(manager->recognize(samples, *state, c.hint).text, u"charlie"_qs);
            // Reached when nothing was thrown, so a row that should have been refused fails here.
            EXPECT_EQ(c.errorCode, 0);
        } catch (const ParakeetError& error) {
            EXPECT_EQ(error.code(), c.errorCode);
        }
    }
}

TEST_F(ParakeetOnnxRecognizerTest, UnreadableModelFilesFailWithTheEngineText)
{
    const QByteArray graph = ParakeetTestGraphs::encoder();
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"truncated", graph.left(graph.size() / 2)},
        {"not a model", QByteArray("<!DOCTYPE html><title>404</title>")},
        {"empty", QByteArray()},
    };
    auto failure = [&](const QString& file) -> QString {
        try {
            backend.loadModel(file, BatchAsrModelConfiguration::cpu());
        } catch (const ParakeetError& error) {
            EXPECT_EQ(error.code(), 4);
            return error.message();
        }
        // Loading went through: the empty text matches no expected message, so the caller's check
        // fails.
        return {};
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const QString file = folder.filePath(QString::fromLatin1(name));
        test::TestGraph::writeBytes(file, bytes);
        EXPECT_EQ(failure(file), u"A Parakeet model file is missing or damaged."_qs);
    }
    EXPECT_EQ(failure(folder.filePath(u"missing.onnx"_qs)), u"A Parakeet model file is missing or damaged."_qs);
}

TEST_F(ParakeetOnnxRecognizerTest, AGraphInTheWrongPlaceIsAnUnexpectedModel)
{
    ParakeetTestGraphs::writePack(folder.path());
    // The encoder where the decoder-joint graph belongs.
    QFile::remove(path("decoder_joint-model.int8.onnx"));
    // QFile::copy does not overwrite, hence the removal first. The file is a valid model and must
    // load and prepare without error, since both happen outside the try; the mismatch shows as
    // code 5 when recognising.
    QFile::copy(path("encoder-model.int8.onnx"), path("decoder_joint-model.int8.onnx"));
    const std::shared_ptr<BatchAsrManager> manager = backend.makeManager();
    manager->prepare(bundle());
    const auto state = manager->makeDecoderState(2);
    try {
        manager->recognize(ParakeetTestAudio::make(10, {{alpha, 1, 4}}), *state, std::nullopt);
        FAIL() << "recognised with the wrong graph";
    } catch (const ParakeetError& error) {
        EXPECT_EQ(error.code(), 5);
    }
}

TEST_F(ParakeetOnnxRecognizerTest, CancellationStopsBetweenChunks)
{
    ParakeetTestGraphs::writePack(folder.path());
    const ParakeetModelBundle loaded = bundle();
    auto session = [](const std::shared_ptr<const BatchAsrModel>& model) {
        return std::dynamic_pointer_cast<const ParakeetOnnxModel>(model)->session();
    };
    ParakeetOnnxRecognizer recognizer({session(loaded.preprocessor), session(loaded.encoder), session(loaded.decoder)},
                                      loaded.vocabulary);
    std::stop_source stop;
    // The stop comes before the call, and one second of audio fits in a single chunk, so the token
    // has to be looked at even when no second chunk follows.
    stop.request_stop();
    EXPECT_THROW(recognizer.recognize(std::vector<float>(16000, 0.0f), stop.get_token()), CancellationError);
}

} // namespace
} // namespace qm
