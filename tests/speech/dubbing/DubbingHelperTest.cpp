// SPDX-License-Identifier: GPL-3.0-or-later
// The real helper end to end: a generated recording of two tone "speakers",
// transcription and translation faked through the roles.
#include "DubbingServiceFixture.h"
#include "GeneratedVideo.h"

#include "speech/dubbing/DubbingProject.h"
#include "speech/dubbing/helper/DubHelperAudio.h"
#include "platform/media/WAVFile.h"
#include "speech/voice/VoiceTestPack.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <map>

namespace qm::test {
namespace {

// Runs a dubbing project from recording to finished dub with the real helper program. Tones of two
// pitches stand for the speakers, and a faked transcription supplies lines at the times of the
// tones. Each test prepares a project, may change its cues or line audio, then renders and looks
// at the files left in the project folder. Which voice spoke is read from the helper's log, since
// the sound alone does not tell. The voice pack, where a test uses one, is set before the project
// is prepared.
constexpr double sourceSeconds = 6;
// Start, end and pitch of each tone. The pitches lie far enough apart for the helper to give one
// speaker a low voice and the other a high one.
const std::vector<Tone> twoSpeakers{{0.2, 2.6, 120}, {3.2, 5.6, 220}};

// Holds a two-line transcript and the steps the tests share. prepared() must come first, as it
// sets the recording and the project name that project() builds its path from.
class DubbingHelper : public DubbingServiceFixture {
protected:
    DubbingHelper()
    {
        // The same times as in `twoSpeakers`, so the audio cut for a cue holds its own speaker's
        // tone.
        transcription->result.segments = {{0.2f, 2.6f, QStringLiteral("первая реплика")},
                                          {3.2f, 5.6f, QStringLiteral("вторая реплика")}};
        // The second label contains a path step, so it cannot serve unchanged as a file name
        // inside the project.
        transcription->result.speakerLabels = {QStringLiteral("Speaker 0"), QStringLiteral("../Speaker 1")};
    }
    QString project() const { return QFileInfo(media).absolutePath() + QStringLiteral("/projects/") + name; }

    // Starts a project and takes it to the review phase, where cues can still be changed before
    // render(). A wrong phase is reported, but the service is still returned and the test goes on.
    DubbingService& prepared(const QString& source)
    {
        media = source;
        // The name is used without a check, so `source` needs a file name that projectName
        // accepts.
        name = *DubbingProject::projectName(source);
        DubbingService& svc = service(pathFromEnvironment("QM_DUB_HELPER"));
        runToEnd([&] { svc.prepare(media, QStringLiteral("ru"), QStringLiteral("en"), 2); });
        EXPECT_EQ(svc.phase(), DubbingService::Phase::review) << svc.lastErrorText().toStdString();
        return svc;
    }
    // Kept void because ASSERT needs that. A failure ends only this function, and the calling test
    // runs on.
    void render(DubbingService& svc)
    {
        runToEnd([&] { svc.render(); });
        ASSERT_EQ(svc.phase(), DubbingService::Phase::done) << svc.lastErrorText().toStdString();
    }
    // The division relies on decodeMono handing back samples at 22050 Hz.
    static double wavSeconds(const QString& path) { return double(dubhelper::decodeMono(path).size()) / 22050; }

    QString name;
};

TEST_F(DubbingHelper, PrepareCutsReferencesAndPicksOneVoicePerSpeaker)
{
    const QString source = engine.path() + QStringLiteral("/Two Voices.wav");
    writeToneWav(source, sourceSeconds, twoSpeakers);
    SettingsKeys::showModelNames.write(UserDefaults::standard(), true);
    DubbingService& svc = prepared(source);
    ASSERT_EQ(svc.cues().size(), 2u);
    // From 0.2 s to the second cue's start at 3.2 s, rather than to the first cue's own end at 2.6
    // s.
    EXPECT_NEAR(svc.cues()[0].slot, 3.0, 1e-3) << "refitted to the next cue";
    // From 3.2 s to the end of the recording at 6 s.
    EXPECT_NEAR(svc.cues()[1].slot, 2.8, 0.01) << "refitted to the end of the audio";
    QFile index(project() + QStringLiteral("/refs.json"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QJsonArray speakers = QJsonDocument::fromJson(index.readAll()).object().value(u"speakers"_qs).toArray();
    ASSERT_EQ(speakers.size(), 2);
    EXPECT_TRUE(speakers[0].toObject().value(u"voice"_qs).toString().startsWith(u"en+m")) << "a low voice";
    EXPECT_TRUE(speakers[1].toObject().value(u"voice"_qs).toString().startsWith(u"en+f")) << "a high voice";
    for (const QJsonValue& speaker : speakers)
        EXPECT_TRUE(QFileInfo::exists(project() + QStringLiteral("/refs/") + speaker.toObject().value(u"file"_qs).toString()));
    // One file for each speaker, so the label with the path step also ended up in this folder.
    EXPECT_EQ(QDir(project() + QStringLiteral("/refs")).entryList(QDir::Files).size(), 2);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(project()).absolutePath() + QStringLiteral("/Speaker 1.wav")));
}

TEST_F(DubbingHelper, RenderOfAVideoWritesTracksAMixAndTheVideoWithTheDubAdded)
{
    const QString source = engine.path() + QStringLiteral("/Two Voices.mp4");
    writeToneVideo(source, sourceSeconds, twoSpeakers);
    DubbingService& svc = prepared(source);
    render(svc);
    const QString out = project() + QStringLiteral("/out");
    // Measured from the written video instead of taken from `sourceSeconds`, so a small change of
    // length by the encoder does not count against the dub.
    const double sourceLength = audioStreamSeconds(source).at(0);
    for (const QString& track : {u"Speaker 0.wav"_qs, u"dub_mix.wav"_qs})
        EXPECT_NEAR(wavSeconds(out + QLatin1Char('/') + track), sourceLength, 0.05) << track.toStdString();
    // Counted rather than named, as the second speaker's file name is derived from its unusual
    // label.
    EXPECT_EQ(QDir(out).entryList({u"*.wav"_qs}, QDir::Files).size(), 3) << "two speakers and the mix";
    const std::vector<double> streams = audioStreamSeconds(out + QStringLiteral("/Two Voices.dub.mp4"));
    // The source's audio is kept as the first stream, and the dub comes second.
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_NEAR(streams[0], sourceLength, 0.05);
    EXPECT_NEAR(streams[1], sourceLength, 0.05);
}

TEST_F(DubbingHelper, RenderSpeaksOnlyTheLinesMarkedForRegeneration)
{
    const QString source = engine.path() + QStringLiteral("/Three Lines.wav");
    writeToneWav(source, sourceSeconds, twoSpeakers);
    // Only 0.1 s after the line before it, but of another speaker, so it is not joined and becomes
    // cue 2.
    transcription->result.segments.push_back({5.7f, 5.95f, QStringLiteral("третья")});
    transcription->result.speakerLabels.push_back(QStringLiteral("Speaker 0"));
    DubbingService& svc = prepared(source);
    ASSERT_EQ(svc.cues().size(), 3u);
    // Line audio of an earlier render: silence the helper would never speak.
    const QByteArray silence = encodeWAV(std::vector<float>(2205, 0.0f), 22050);
    // Gives empty bytes for a file that cannot be opened, so a missing file also differs from
    // `silence`.
    const auto contents = [&](int idx) {
        QFile file(DubbingProject::lineAudioPath(project(), idx));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Opening a file for writing does not create its folder.
    QDir().mkpath(project() + QStringLiteral("/vc"));
    for (int idx : {0, 1, 2}) {
        QFile file(DubbingProject::lineAudioPath(project(), idx));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(silence);
    }
    svc.markForRegeneration({0, 2});
    // Marking a line deletes its audio at once, before any rendering.
    EXPECT_FALSE(QFileInfo::exists(DubbingProject::lineAudioPath(project(), 0)));
    EXPECT_EQ(contents(1), silence);
    render(svc);
    EXPECT_EQ(contents(1), silence) << "an unmarked line is not spoken again";
    EXPECT_NE(contents(0), silence);
    EXPECT_NE(contents(2), silence);
    // Rules out that cue 0 differs from the silence merely because its file is missing.
    EXPECT_FALSE(contents(0).isEmpty());
}


// The generated voice pack laid out as an installed one: the graphs in onnx/,
// every style in voice_styles/ (the same numbers under ten names: the helper's
// log, not the sound, tells which style spoke a line).
DubbingVoicePack writeGeneratedVoicePack(const QString& folder)
{
    // The graphs and the styles lie in separate folders. Both must exist before anything is
    // written, because neither QFile nor its copy creates them. The generated style is read from
    // the graphs' folder and copied from there under each name. QFile::copy does not replace a
    // file, so a second call for the same folder would keep the first copies.
    const DubbingVoicePack pack{folder + QStringLiteral("/onnx"), folder + QStringLiteral("/voice_styles")};
    QDir().mkpath(pack.onnxDirectory);
    QDir().mkpath(pack.stylesDirectory);
    VoiceTestPack::writeTo(pack.onnxDirectory);
    for (const char* id : {"F1", "F2", "F3", "F4", "F5", "M1", "M2", "M3", "M4", "M5"})
        QFile::copy(VoiceTestPack::stylePath(pack.onnxDirectory),
                    pack.stylesDirectory + QLatin1Char('/') + QLatin1String(id) + QStringLiteral(".json"));
    return pack;
}

// Adds a three-line transcript and a ready recording, so that one speaker has two lines and a
// voice can be compared across them.
class DubbingHelperVoices : public DubbingHelper {
protected:
    DubbingHelperVoices()
    {
        // Text the generated pack's character table holds.
        transcription->result.segments = {{0.2f, 1.2f, QStringLiteral("one")}, {1.9f, 2.6f, QStringLiteral("two")},
                                          {3.2f, 5.6f, QStringLiteral("three")}};
        transcription->result.speakerLabels
            = {QStringLiteral("Speaker 0"), QStringLiteral("Speaker 0"), QStringLiteral("Speaker 1")};
        source = engine.path() + QStringLiteral("/Two Voices.wav");
        writeToneWav(source, sourceSeconds, twoSpeakers);
    }

    // Prepares and renders into `target`, and returns what the helper logged
    // for each cue it spoke: "neural voice M1" or "system voice en+m3", by
    // the cue's speaker.
    std::map<QString, QStringList> renderInto(const QString& target)
    {
        // Does the work of prepared() itself, because the target language differs from case to
        // case.
        media = source;
        name = *DubbingProject::projectName(source);
        DubbingService& svc = service(pathFromEnvironment("QM_DUB_HELPER"));
        runToEnd([&] { svc.prepare(media, QStringLiteral("ru"), target, 2); });
        EXPECT_EQ(svc.phase(), DubbingService::Phase::review) << svc.lastErrorText().toStdString();
        render(svc);
        // Reaching the done phase is not enough: the render must not have noted an error on the
        // way either.
        EXPECT_FALSE(svc.lastError()) << svc.lastErrorText().toStdString();
        // The log names a cue only by its number, so the speaker has to be looked up.
        std::map<int, QString> speakerOf;
        for (const DubbingCue& cue : svc.cues())
            speakerOf[cue.idx] = cue.spk;
        QFile log(project() + QStringLiteral("/sidecar.log"));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        std::map<QString, QStringList> voices;
        // The multiline option lets the anchors match at every line of the log. "cue 0: neural
        // voice M1" adds "neural voice M1" under the speaker of cue 0.
        const QRegularExpression line(QStringLiteral("^cue (\\d+): (.*)$"), QRegularExpression::MultilineOption);
        for (auto match = line.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            voices[speakerOf[found.captured(1).toInt()]].append(found.captured(2));
        }
        EXPECT_FALSE(text.contains(QStringLiteral("failed"))) << text.toStdString();
        // A plain WAV header takes 44 bytes, so a larger file holds some audio.
        for (int idx = 0; idx < 3; ++idx)
            EXPECT_GT(QFileInfo(DubbingProject::lineAudioPath(project(), idx)).size(), 44) << idx;
        return voices;
    }

    QString source;
};

TEST_F(DubbingHelperVoices, TwoSpeakersSpeakWithTwoNeuralStylesChosenByTheirPitch)
{
    // Set before renderInto, so that preparing and rendering both run with the pack.
    neuralVoice = writeGeneratedVoicePack(engine.path() + QStringLiteral("/voice"));
    const std::map<QString, QStringList> voices = renderInto(QStringLiteral("en"));
    ASSERT_EQ(voices.size(), 2u);
    // One entry for each of the speaker's two cues: the style must not change between lines.
    EXPECT_EQ(voices.at(u"Speaker 0"_qs), (QStringList{u"neural voice M1"_qs, u"neural voice M1"_qs}))
        << "the low speaker, on each of its lines";
    EXPECT_EQ(voices.at(u"Speaker 1"_qs), QStringList{u"neural voice F1"_qs}) << "the high speaker";
}

TEST_F(DubbingHelperVoices, TheSystemVoiceSpeaksWhereTheNeuralVoiceCannot)
{
    // `pack` tells whether the service is given a pack at all, `packFilesThere` whether its
    // folders really exist. The low speaker's expected voice is the same English one in each case,
    // also for the targets "zh" and "na".
    const struct {
        const char* what;
        bool pack;
        bool packFilesThere;
        const char* target;
        const char* lowVoice;
    } cases[] = {
        {"no pack installed", false, false, "en", "system voice en+m3"},
        {"a pack the render finds gone", true, false, "en", "system voice en+m3"},
        {"a language the pack does not speak", true, true, "zh", "system voice en+m3"},
        {"the pack's catch-all code", true, true, "na", "system voice en+m3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses the same recording and so the same project folder. Cleared, it cannot
        // pass on an earlier case's log or line audio.
        QDir(engine.path() + QStringLiteral("/projects")).removeRecursively();
        // A folder of its own for each case, so the pack that should be gone does not find files
        // written for another one.
        const QString folder = engine.path() + QStringLiteral("/voice-") + QString::number(qHash(QLatin1String(c.what)));
        neuralVoice.reset();
        if (c.pack && c.packFilesThere)
            neuralVoice = writeGeneratedVoicePack(folder);
        else if (c.pack)
            neuralVoice = DubbingVoicePack{folder + QStringLiteral("/onnx"), folder + QStringLiteral("/voice_styles")};
        const std::map<QString, QStringList> voices = renderInto(QLatin1String(c.target));
        ASSERT_EQ(voices.size(), 2u);
        EXPECT_EQ(voices.at(u"Speaker 0"_qs).value(0), QLatin1String(c.lowVoice));
        EXPECT_TRUE(voices.at(u"Speaker 1"_qs).value(0).startsWith(u"system voice en+f"_qs));
    }
}

TEST_F(DubbingHelperVoices, AMegabyteCueIsSpokenOnlyAsFarAsItsSlotHoldsWithEitherVoice)
{
    // 200 000 times five characters, the 1000000 that the log line below must report.
    const QString huge = QString(QStringLiteral("word ")).repeated(200'000);
    for (const bool neural : {true, false}) {
        SCOPED_TRACE(neural ? "neural voice" : "system voice");
        QDir(engine.path() + QStringLiteral("/projects")).removeRecursively();
        neuralVoice.reset();
        if (neural)
            neuralVoice = writeGeneratedVoicePack(engine.path() + QStringLiteral("/voice"));
        // renderInto does not fit here, as the cue's text has to be replaced between preparing and
        // rendering.
        media = source;
        name = *DubbingProject::projectName(source);
        DubbingService& svc = service(pathFromEnvironment("QM_DUB_HELPER"));
        runToEnd([&] { svc.prepare(media, QStringLiteral("ru"), QStringLiteral("en"), 2); });
        ASSERT_EQ(svc.phase(), DubbingService::Phase::review) << svc.lastErrorText().toStdString();
        // Runs from 0.2 s to the next cue at 1.9 s, about 1.7 s. So short a slot gets the least
        // budget of 200 characters, which the word break turns into 199.
        const double slot = svc.cues().front().slot;
        svc.setCueText(svc.cues().front().idx, huge);
        render(svc);
        QFile log(project() + QStringLiteral("/sidecar.log"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("cue 0: only the first 199 of its 1000000 characters")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("failed"))) << text.toStdString();
        // The text budget is only a rough limit, so the length of the audio itself is checked
        // against the slot, with 10 ms to spare.
        const double spoken = wavSeconds(DubbingProject::lineAudioPath(project(), 0));
        EXPECT_GT(spoken, 0);
        EXPECT_LE(spoken, slot + 0.01);
    }
}

} // namespace
} // namespace qm::test
