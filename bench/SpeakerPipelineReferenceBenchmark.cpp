// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker pipeline on the published pyannote segmentation and WeSpeaker
// graphs against sherpa-onnx's offline speaker diarization on the same graphs
// (bench/sherpa-onnx-reference makes its environment; or name its Python in
// QM_SHERPA_ONNX_PYTHON), on the same audio and threads, in the same run: the
// tests' conversation of two, three and four voices, with the number of
// voices found by each side and with it told. Prints for each side the
// real-time factor, the diarization error rate (0.25 s collars) and the
// voices found; then the ratio of the times (target: ours at most 1.1 times
// sherpa-onnx's) and the machine's load.
//
// The graphs are fetched by their pins (tests/support/models/RealModelPins.h)
// into the real-model tests' cache; when the hub does not serve them the
// benchmark says so with its answer and runs nothing.
#include "BenchmarkRun.h"
#include "MachineLoad.h"
#include "speech/diarization/OnnxSpeakerEmbedding.h"
#include "speech/diarization/OnnxSpeakerSegmentation.h"
#include "speech/diarization/SpeakerPipeline.h"
#include "speech/diarization/ConversationFixture.h"
#include "platform/media/WAVFile.h"
#include "support/models/RealModelCache.h"
#include "support/models/RealModelPins.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <set>

using namespace qm;

namespace {

constexpr int threads = 2;

struct Side {
    double seconds = 0;
    std::vector<test::SpeakerTurn> turns;
};

std::size_t voicesIn(const std::vector<test::SpeakerTurn>& turns)
{
    std::set<int> voices;
    for (const test::SpeakerTurn& turn : turns)
        voices.insert(turn.speaker);
    return voices.size();
}

Side ours(SpeakerPipeline& pipeline, const test::ConversationFixture& fixture, std::optional<int> speakers)
{
    SpeakerPipelineOptions options;
    options.numberOfSpeakers = speakers;
    Side side;
    QElapsedTimer clock;
    clock.start();
    const std::vector<PyannoteSegment> found = pipeline.diarize(fixture.samples, options);
    side.seconds = double(clock.elapsed()) / 1000.0;
    for (const PyannoteSegment& segment : found) {
        for (const int speaker : segment.speakers)
            side.turns.push_back({speaker, segment.start, segment.end});
    }
    return side;
}

std::optional<Side> sherpa(const QString& segmentation, const QString& embedding, const test::ConversationFixture& fixture,
                           std::optional<int> speakers)
{
    const QString python = qEnvironmentVariable(
        "QM_SHERPA_ONNX_PYTHON", QCoreApplication::applicationDirPath() + u"/../reference/sherpa-onnx-venv/bin/python"_qs);
    if (!QFileInfo(python).isExecutable())
        return std::nullopt;
    const QTemporaryDir scratch;
    const QString wav = QDir(scratch.path()).filePath(u"conversation.wav"_qs);
    writeWAVFile(wav, fixture.samples, 16000);
    QStringList arguments{QStringLiteral(QM_SOURCE_DIR) + u"/bench/sherpa-onnx-speaker-reference.py"_qs, segmentation,
                          embedding, wav, QString::number(threads)};
    if (speakers)
        arguments.append(QString::number(*speakers));
    QProcess process;
    process.start(python, arguments);
    if (!process.waitForFinished(30 * 60 * 1000) || process.exitCode() != 0) {
        std::printf("  sherpa-onnx failed: %s\n", process.readAllStandardError().right(2000).constData());
        return std::nullopt;
    }
    Side side;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ');
        if (fields.size() == 2 && fields[0] == u"seconds"_qs)
            side.seconds = fields[1].toDouble();
        else if (fields.size() == 3)
            side.turns.push_back({fields[2].toInt(), fields[0].toDouble(), fields[1].toDouble()});
    }
    return side;
}

void print(const char* name, const Side& side, const test::ConversationFixture& fixture)
{
    std::printf("  %-11s real-time factor %.4f, diarization error rate %.3f, %zu voices\n", name,
                side.seconds / fixture.seconds(), test::diarizationErrors(fixture.turns, side.turns).rate(),
                voicesIn(side.turns));
}

} // namespace

int main(int argc, char** argv)
{
    // The published graphs and sherpa-onnx's own environment: the full run only.
    if (bench::isShortRun())
        return bench::skipped("it needs the published speaker graphs and sherpa-onnx; run it without QM_BENCH_SHORT");
    QCoreApplication application(argc, argv);
    const test::RealModelFetch segmentation = test::RealModelCache::fetch(test::pins::pyannoteSegmentation());
    const test::RealModelFetch embedding = test::RealModelCache::fetch(test::pins::wespeakerResNet34());
    if (!segmentation || !embedding) {
        // A file the hub served that is not the pinned one is a fault; one
        // it does not serve leaves the comparison unmeasured.
        const QString why = segmentation ? embedding.reason : segmentation.reason;
        if (segmentation.failed || embedding.failed) {
            std::printf("failed: %s\n", qPrintable(why));
            return 1;
        }
        return bench::skipped(qPrintable(why));
    }
    OnnxSpeakerSegmentation segmenter(*segmentation.path);
    OnnxSpeakerEmbedding voiceprints(*embedding.path);
    SpeakerPipeline pipeline(segmenter, voiceprints);
    for (int speakers = 2; speakers <= test::ConversationFixture::mostSpeakers; ++speakers) {
        const std::optional<test::ConversationFixture> fixture = test::ConversationFixture::make(speakers);
        if (!fixture)
            return bench::skipped("pocketsphinx-testdata is not installed");
        for (const std::optional<int> told : {std::optional<int>(), std::optional<int>(speakers)}) {
            std::printf("%d voices (%.0f s), %s:\n", speakers, fixture->seconds(),
                        told ? "their number told" : "their number found");
            const Side mine = ours(pipeline, *fixture, told);
            print("ours", mine, *fixture);
            const std::optional<Side> theirs = sherpa(*segmentation.path, *embedding.path, *fixture, told);
            if (!theirs) {
                bench::unmeasured("sherpa-onnx did not run: make its environment with bench/sherpa-onnx-reference");
                continue;
            }
            print("sherpa-onnx", *theirs, *fixture);
            const double ratio = mine.seconds / std::max(theirs->seconds, 0.001);
            std::printf("  ratio (ours / sherpa-onnx): %.2f (target at most 1.10)\n", ratio);
            bench::verdict().require(ratio <= 1.1, std::to_string(speakers) + " voices: ours at most 1.10 times "
                                                                              "sherpa-onnx's time");
        }
    }
    std::printf("machine load: %s", bench::machineLoad().constData());
    return bench::verdict().status(false);
}
