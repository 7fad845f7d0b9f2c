// SPDX-License-Identifier: GPL-3.0-or-later
// The real helper end to end: a generated recording of two tone "speakers",
// transcription and translation faked through the roles.
#include "DubbingServiceFixture.h"
#include "GeneratedVideo.h"

#include "speech/dubbing/DubbingProject.h"
#include "speech/dubbing/helper/DubHelperAudio.h"
#include "platform/media/WAVFile.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace qm::test {
namespace {

constexpr double sourceSeconds = 6;
const std::vector<Tone> twoSpeakers{{0.2, 2.6, 120}, {3.2, 5.6, 220}};

class DubbingHelper : public DubbingServiceFixture {
protected:
    DubbingHelper()
    {
        transcription->result.segments = {{0.2f, 2.6f, QStringLiteral("первая реплика")},
                                          {3.2f, 5.6f, QStringLiteral("вторая реплика")}};
        transcription->result.speakerLabels = {QStringLiteral("Speaker 0"), QStringLiteral("../Speaker 1")};
    }
    QString project() const { return QFileInfo(media).absolutePath() + QStringLiteral("/projects/") + name; }

    DubbingService& prepared(const QString& source)
    {
        media = source;
        name = *DubbingProject::projectName(source);
        DubbingService& svc = service(pathFromEnvironment("QM_DUB_HELPER"));
        runToEnd([&] { svc.prepare(media, QStringLiteral("ru"), QStringLiteral("en"), 2); });
        EXPECT_EQ(svc.phase(), DubbingService::Phase::review) << svc.lastErrorText().toStdString();
        return svc;
    }
    void render(DubbingService& svc)
    {
        runToEnd([&] { svc.render(); });
        ASSERT_EQ(svc.phase(), DubbingService::Phase::done) << svc.lastErrorText().toStdString();
    }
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
    EXPECT_NEAR(svc.cues()[0].slot, 3.0, 1e-3) << "refitted to the next cue";
    EXPECT_NEAR(svc.cues()[1].slot, 2.8, 0.01) << "refitted to the end of the audio";
    QFile index(project() + QStringLiteral("/refs.json"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QJsonArray speakers = QJsonDocument::fromJson(index.readAll()).object().value(u"speakers"_qs).toArray();
    ASSERT_EQ(speakers.size(), 2);
    EXPECT_TRUE(speakers[0].toObject().value(u"voice"_qs).toString().startsWith(u"en+m")) << "a low voice";
    EXPECT_TRUE(speakers[1].toObject().value(u"voice"_qs).toString().startsWith(u"en+f")) << "a high voice";
    for (const QJsonValue& speaker : speakers)
        EXPECT_TRUE(QFileInfo::exists(project() + QStringLiteral("/refs/") + speaker.toObject().value(u"file"_qs).toString()));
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
    const double sourceLength = audioStreamSeconds(source).at(0);
    for (const QString& track : {u"Speaker 0.wav"_qs, u"dub_mix.wav"_qs})
        EXPECT_NEAR(wavSeconds(out + QLatin1Char('/') + track), sourceLength, 0.05) << track.toStdString();
    EXPECT_EQ(QDir(out).entryList({u"*.wav"_qs}, QDir::Files).size(), 3) << "two speakers and the mix";
    const std::vector<double> streams = audioStreamSeconds(out + QStringLiteral("/Two Voices.dub.mp4"));
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_NEAR(streams[0], sourceLength, 0.05);
    EXPECT_NEAR(streams[1], sourceLength, 0.05);
}

TEST_F(DubbingHelper, RenderSpeaksOnlyTheLinesMarkedForRegeneration)
{
    const QString source = engine.path() + QStringLiteral("/Three Lines.wav");
    writeToneWav(source, sourceSeconds, twoSpeakers);
    transcription->result.segments.push_back({5.7f, 5.95f, QStringLiteral("третья")});
    transcription->result.speakerLabels.push_back(QStringLiteral("Speaker 0"));
    DubbingService& svc = prepared(source);
    ASSERT_EQ(svc.cues().size(), 3u);
    // Line audio of an earlier render: silence the helper would never speak.
    const QByteArray silence = encodeWAV(std::vector<float>(2205, 0.0f), 22050);
    const auto contents = [&](int idx) {
        QFile file(DubbingProject::lineAudioPath(project(), idx));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QDir().mkpath(project() + QStringLiteral("/vc"));
    for (int idx : {0, 1, 2}) {
        QFile file(DubbingProject::lineAudioPath(project(), idx));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(silence);
    }
    svc.markForRegeneration({0, 2});
    EXPECT_FALSE(QFileInfo::exists(DubbingProject::lineAudioPath(project(), 0)));
    EXPECT_EQ(contents(1), silence);
    render(svc);
    EXPECT_EQ(contents(1), silence) << "an unmarked line is not spoken again";
    EXPECT_NE(contents(0), silence);
    EXPECT_NE(contents(2), silence);
    EXPECT_FALSE(contents(0).isEmpty());
}

} // namespace
} // namespace qm::test
