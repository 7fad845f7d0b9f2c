// SPDX-License-Identifier: GPL-3.0-or-later
// Parakeet TDT 0.6B v2 and v3 and GigaAM v3 (CTC and end to end) as the
// application runs them, against onnx-asr running the same published graphs
// (bench/onnx-asr-reference makes its environment; or name its Python in
// QM_ONNX_ASR_PYTHON), on the same audio and intra-op thread setting, in the
// same run: the LibriVox recordings for both Parakeet versions, Spanish and
// Russian read by espeak-ng for v3, Russian for GigaAM. Prints for each side
// the real-time factor and the word error rate, the ratio of the times
// (target: ours at most 1.1 times onnx-asr's), and the machine's load.
//
// The files are fetched by their pins (tests/support/models/RealModelPins.h)
// into the real-model tests' cache; a model whose files the hub does not
// serve is reported with the hub's answer and left out.
#include "BenchmarkRun.h"
#include "MachineLoad.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/gigaam/PublishedGigaAM.h"
#include "speech/parakeet/PublishedParakeet.h"
#include "platform/media/WAVFile.h"
#include "support/models/RealModelCache.h"
#include "support/models/RealModelPins.h"
#include "support/speech/LibriVox.h"
#include "support/speech/SynthesizedSpeech.h"
#include "support/speech/WordErrorRate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <optional>

using namespace qm;

namespace {

struct Recording {
    std::vector<float> samples;
    QString said;
};

struct Side {
    double seconds = 0;
    QString written;
};

std::vector<Recording> librivox()
{
    std::vector<Recording> recordings;
    for (const auto& [fileID, said] : test::librivoxSentences().value_or(std::vector<std::pair<QString, QString>>{}))
        recordings.push_back({loadAudioSamples(test::librivoxFolder() + u'/' + fileID + u".wav"_qs), said});
    return recordings;
}

std::vector<Recording> spoken(const char* language, const std::vector<QString>& sentences)
{
    std::vector<Recording> recordings;
    for (const QString& sentence : sentences)
        recordings.push_back({test::espeakSpeech(sentence, QString::fromLatin1(language), 100), sentence});
    return recordings;
}

const std::vector<QString> spanish{u"Esta mañana hacía mucho frío, así que nos quedamos en casa."_qs,
                                   u"Mi hermano compró un coche nuevo la semana pasada."_qs};
const std::vector<QString> russian{u"Сегодня утром было очень холодно, поэтому мы остались дома."_qs,
                                   u"Вечером к нам пришли друзья, и мы долго разговаривали."_qs};

// The paths of the files, or nothing (printed) when one cannot be had.
std::optional<QStringList> fetched(const char* name, const std::vector<test::RealModelFile>& files)
{
    QStringList paths;
    for (const test::RealModelFile& file : files) {
        const test::RealModelFetch fetch = test::RealModelCache::fetch(file);
        if (!fetch) {
            // A file the hub served that is not the pinned one is a fault;
            // one it does not serve leaves the comparison unmeasured.
            const std::string why = std::string(name) + ": " + fetch.reason.toStdString();
            if (fetch.failed)
                bench::verdict().require(false, why);
            else
                bench::unmeasured(why);
            return std::nullopt;
        }
        paths.append(*fetch.path);
    }
    return paths;
}

Side ours(const std::vector<Recording>& recordings, const std::function<QString(const std::vector<float>&)>& run)
{
    Side side;
    QElapsedTimer clock;
    clock.start();
    for (const Recording& recording : recordings)
        side.written += run(recording.samples) + u' ';
    side.seconds = double(clock.elapsed()) / 1000.0;
    return side;
}

std::optional<Side> reference(const QString& model, const QString& folder, const std::vector<Recording>& recordings)
{
    const QString python = qEnvironmentVariable(
        "QM_ONNX_ASR_PYTHON", QCoreApplication::applicationDirPath() + u"/../reference/onnx-asr-venv/bin/python"_qs);
    if (!QFileInfo(python).isExecutable())
        return std::nullopt;
    const QTemporaryDir scratch;
    QStringList arguments{QStringLiteral(QM_SOURCE_DIR) + u"/bench/onnx-asr-reference.py"_qs, model, folder,
                          u"0"_qs};
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        const QString wav = QDir(scratch.path()).filePath(QString::number(i) + u".wav"_qs);
        writeWAVFile(wav, recordings[i].samples, 16000);
        arguments.append(wav);
    }
    QProcess process;
    process.start(python, arguments);
    if (!process.waitForFinished(30 * 60 * 1000) || process.exitCode() != 0) {
        std::printf("  onnx-asr failed: %s\n", process.readAllStandardError().right(2000).constData());
        return std::nullopt;
    }
    Side side;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u"seconds "_qs))
            side.seconds = line.mid(8).toDouble();
        else
            side.written += line + u' ';
    }
    return side;
}

void compare(const char* name, const QString& referenceModel, const QString& folder,
             const std::vector<Recording>& recordings, const std::function<QString(const std::vector<float>&)>& run)
{
    QString said;
    double audio = 0;
    for (const Recording& recording : recordings) {
        said += recording.said + u' ';
        audio += double(recording.samples.size()) / 16000.0;
    }
    run(recordings.front().samples); // the first run sets up what the others reuse
    const Side mine = ours(recordings, run);
    std::printf("%s (%.1f s of audio)\n  ours:     real-time factor %.4f, word error rate %.3f\n", name, audio,
                mine.seconds / audio, test::wordErrorRate(said, mine.written));
    const std::optional<Side> theirs = reference(referenceModel, folder, recordings);
    if (!theirs) {
        bench::unmeasured(std::string(name) + ": onnx-asr did not run: make its environment with bench/onnx-asr-reference");
        return;
    }
    const double ratio = mine.seconds / std::max(theirs->seconds, 0.001);
    std::printf("  onnx-asr: real-time factor %.4f, word error rate %.3f\n  ratio (ours / onnx-asr): %.2f "
                "(target at most 1.10)\n",
                theirs->seconds / audio, test::wordErrorRate(said, theirs->written), ratio);
    bench::verdict().require(ratio <= 1.1, std::string(name) + ": ours at most 1.10 times onnx-asr's time");
}

void parakeet(const char* name, const char* referenceModel, const test::pins::ParakeetFiles& files,
              const std::vector<Recording>& recordings)
{
    const auto paths = fetched(name, {files.preprocessor, files.encoder, files.decoderJoint, files.vocabulary});
    if (!paths)
        return;
    test::PublishedParakeet model(paths->at(0), paths->at(1), paths->at(2), paths->at(3));
    compare(name, QString::fromLatin1(referenceModel), QFileInfo(paths->at(0)).path(), recordings,
            [&](const std::vector<float>& samples) { return model.recognize(samples).text; });
}

void gigaam(const char* name, const char* referenceModel, const test::pins::GigaAMFiles& files,
            CTCVocabulary::Style style)
{
    const auto paths = fetched(name, {files.model, files.vocabulary, test::pins::gigaamV3Config()});
    if (!paths)
        return;
    test::PublishedGigaAM model(paths->at(0), paths->at(1), style);
    compare(name, QString::fromLatin1(referenceModel), QFileInfo(paths->at(0)).path(), spoken("ru", russian),
            [&](const std::vector<float>& samples) { return model.transcribe(samples); });
}

} // namespace

int main(int argc, char** argv)
{
    // The published graphs and onnx-asr's own environment: the full run only.
    if (bench::isShortRun())
        return bench::skipped("it needs the published Parakeet and GigaAM graphs and onnx-asr; run it without QM_BENCH_SHORT");
    QCoreApplication application(argc, argv);
    std::vector<Recording> multilingual = librivox();
    for (auto&& more : {spoken("es", spanish), spoken("ru", russian)})
        multilingual.insert(multilingual.end(), more.begin(), more.end());
    parakeet("Parakeet v2", "nemo-parakeet-tdt-0.6b-v2", test::pins::parakeetV2(), librivox());
    parakeet("Parakeet v3", "nemo-parakeet-tdt-0.6b-v3", test::pins::parakeetV3(), multilingual);
    gigaam("GigaAM v3 CTC", "gigaam-v3-ctc", test::pins::gigaamV3Ctc(), CTCVocabulary::Style::characters);
    gigaam("GigaAM v3 end to end", "gigaam-v3-e2e-ctc", test::pins::gigaamV3EndToEnd(),
           CTCVocabulary::Style::wordPieces);
    std::printf("machine load: %s", bench::machineLoad().constData());
    return bench::verdict().status(false);
}
