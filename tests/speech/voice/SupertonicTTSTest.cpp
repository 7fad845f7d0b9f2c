// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicTTS.h"

#include "models/ArtifactIntegrity.h"
#include "models/RegionalInstallFlights.h"
#include "speech/voice/SupertonicError.h"
#include "speech/voice/SupertonicTermsNotAccepted.h"
#include "speech/voice/SupertonicVoiceFixture.h"
#include "speech/voice/VoiceTestPack.h"

#include <gtest/gtest.h>

#include <QFile>

namespace qm {
namespace {

constexpr std::uint64_t GiB = 1'073'741'824;
const QString accepted = QString::fromLatin1(SupertonicTermsNotAccepted::currentVersion);

using SupertonicTTSTest = test::SupertonicVoiceFixture;

TEST_F(SupertonicTTSTest, TermsNotAcceptedTouchesNothing)
{
    auto tts = voice();
    for (const QString& version : {QString(), QStringLiteral("openrail-m-2021-01-01")})
        EXPECT_THROW(tts->prepareVoice(QStringLiteral("F1"), false, version), SupertonicTermsNotAccepted);
    EXPECT_TRUE(m_checked.isEmpty());
    EXPECT_TRUE(states().empty());
    EXPECT_EQ(tts->state(), SupertonicState::idle);
}

TEST_F(SupertonicTTSTest, LoadsOnceThenSwitchesOnlyTheStyle)
{
    auto tts = voice();
    tts->prepareVoice(QStringLiteral("F1"), false, accepted);
    EXPECT_EQ(states(), (std::vector<SupertonicState>{SupertonicState::loading, SupertonicState::ready}));
    EXPECT_EQ(tts->loadedVoiceID(), QStringLiteral("F1"));
    EXPECT_EQ(m_checked.size(), 7);
    EXPECT_TRUE(tts->inferenceLane().isAvailable());

    m_checked.clear();
    tts->prepareVoice(QStringLiteral("F1"), false, accepted);
    EXPECT_TRUE(m_checked.isEmpty());

    tts->prepareVoice(QStringLiteral("M1"), false, accepted);
    EXPECT_EQ(m_checked, QStringList{QStringLiteral("M1.json")});
    EXPECT_EQ(tts->loadedVoiceID(), QStringLiteral("M1"));
    EXPECT_EQ(tts->state(), SupertonicState::ready);

    tts->unloadModel();
    EXPECT_FALSE(tts->isLoaded());
    EXPECT_EQ(tts->state(), SupertonicState::idle);
}

TEST_F(SupertonicTTSTest, ARefusedAdmissionPutsTheStateBack)
{
    auto tts = voice(GiB / 2);
    EXPECT_ANY_THROW(tts->prepareVoice(QStringLiteral("F1"), false, accepted));
    EXPECT_EQ(tts->state(), SupertonicState::idle);
    EXPECT_EQ(states(), (std::vector<SupertonicState>{SupertonicState::loading, SupertonicState::idle}));
    EXPECT_FALSE(tts->isLoaded());
}

TEST_F(SupertonicTTSTest, AMissingFileOrAFailedLoadLeavesNoModel)
{
    auto tts = voice();
    QFile::remove(folder() + QStringLiteral("/vocoder.onnx"));
    try {
        tts->prepareVoice(QStringLiteral("F1"), false, accepted);
        FAIL() << "prepared without the vocoder";
    } catch (const SupertonicError& error) {
        EXPECT_EQ(error.code(), 5);
    }
    EXPECT_TRUE(states().empty());

    // A configuration that passes its pin but cannot be decoded fails the load.
    test::VoiceTestPack::writeTo(folder());
    QFile config(folder() + QStringLiteral("/tts.json"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    config.write("{}");
    config.close();
    for (const QString& name : {QStringLiteral("onnx/tts.json"), QStringLiteral("onnx/vocoder.onnx")}) {
        const QString file = folder() + u'/' + m_pins[name].localFileName;
        m_pins[name].sha256 = ArtifactIntegrity::sha256OfFile(file);
        m_pins[name].byteCount = QFile(file).size();
    }
    tts = voice();
    EXPECT_ANY_THROW(tts->prepareVoice(QStringLiteral("F1"), false, accepted));
    EXPECT_FALSE(tts->isLoaded());
    EXPECT_EQ(tts->state(), SupertonicState::idle);
    EXPECT_TRUE(tts->inferenceLane().isAvailable());
}

TEST_F(SupertonicTTSTest, TheCoordinatorsUnloadActionDropsTheModel)
{
    auto tts = voice();
    tts->prepareVoice(QStringLiteral("F1"), false, accepted);
    EXPECT_TRUE(tts->descriptor().unload());
    EXPECT_FALSE(tts->isLoaded());
    EXPECT_EQ(tts->state(), SupertonicState::idle);
    EXPECT_TRUE(tts->inferenceLane().isAvailable());
}

TEST_F(SupertonicTTSTest, AFailedInstallPutsBackTheStateHeldBefore)
{
    // Installer reports show `downloading`; the install then fails.
    RegionalInstallFlights installer(
        *m_catalog.downloader, [](const auto&, const RegionalInstallFlights::ProgressHandler& progress, std::stop_token) {
            progress(RegionalModelDownloader::DownloadProgress{});
            throw std::runtime_error("no mirror answered");
            return QString();
        });
    m_installer = &installer;
    auto tts = voice();
    tts->prepareVoice(QStringLiteral("F1"), false, accepted);
    m_catalog.publishVoicePack(RegionalModelDistribution::ManifestStatus::released);

    EXPECT_THROW(tts->prepareVoice(QStringLiteral("M1"), true, accepted), std::runtime_error);
    EXPECT_EQ(states(), (std::vector<SupertonicState>{SupertonicState::loading, SupertonicState::ready,
                                                      SupertonicState::downloading, SupertonicState::ready}));
    EXPECT_EQ(tts->loadedVoiceID(), QStringLiteral("F1"));

    // With nothing loaded the state goes back to `idle`.
    tts->unloadModel();
    EXPECT_THROW(tts->prepareVoice(QStringLiteral("F1"), true, accepted), std::runtime_error);
    EXPECT_EQ(states().back(), SupertonicState::idle);
    EXPECT_EQ(states()[states().size() - 2], SupertonicState::downloading);
}

TEST_F(SupertonicTTSTest, PreparationRecordsReadinessOnChangeAndTheLoad)
{
    auto tts = voice();
    EXPECT_THROW(tts->prepareVoice(QStringLiteral("F1"), false, QString()), SupertonicTermsNotAccepted);
    tts->prepareVoice(QStringLiteral("F1"), false, accepted);
    tts->prepareVoice(QStringLiteral("F1"), false, accepted);
    EXPECT_EQ(m_telemetry.names(), (QStringList{QStringLiteral("engine.failed"), QStringLiteral("model.prepare.finished"),
                                                QStringLiteral("engine.ready")}));
    const auto events = m_telemetry.events();
    EXPECT_EQ(events[0].tags.value(QStringLiteral("engine")), QLatin1String(SupertonicTTS::engineName));
    const test::RecordingTelemetry::Tags tags{{QStringLiteral("model"), QStringLiteral("supertonic")},
                                              {QStringLiteral("engine"), QStringLiteral("voice")},
                                              {QStringLiteral("source"), QStringLiteral("upstream")}};
    EXPECT_EQ(events[1].tags, tags);
    EXPECT_TRUE(events[1].numbers.contains(QStringLiteral("seconds")));
}

} // namespace
} // namespace qm
