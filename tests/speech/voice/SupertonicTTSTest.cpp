// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicTTS.h"

#include "models/ArtifactIntegrity.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalResourceCoordinatorError.h"
#include "resources/LocalResourceEnvironment.h"
#include "speech/voice/SupertonicError.h"
#include "speech/voice/SupertonicTermsNotAccepted.h"
#include "speech/voice/TestCatalog.h"
#include "speech/voice/VoiceTestPack.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qm {
namespace {

constexpr std::uint64_t GiB = 1'073'741'824;
const QString accepted = QString::fromLatin1(SupertonicTermsNotAccepted::currentVersion);

LocalResourceEnvironment machine(std::uint64_t memory)
{
    LocalResourceEnvironment environment;
    environment.physicalMemoryBytes = memory;
    return environment;
}

class SupertonicTTSTest : public ::testing::Test {
protected:
    // The test pack in the upstream folder with voices F1 and M1, each file
    // pinned to what was written.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        test::VoiceTestPack::writeTo(folder());
        for (const QString& voice : {QStringLiteral("F1"), QStringLiteral("M1")})
            QFile::copy(test::VoiceTestPack::stylePath(folder()), folder() + u'/' + voice + QStringLiteral(".json"));
        m_pins = SupplyChainManifest::supertonicArtifacts();
        for (auto it = m_pins.begin(); it != m_pins.end(); ++it) {
            const QString file = folder() + u'/' + it->localFileName;
            if (QFile::exists(file)) {
                it->sha256 = ArtifactIntegrity::sha256OfFile(file);
                it->byteCount = QFile(file).size();
            }
        }
    }

    QString folder() const { return m_home.filePath(QStringLiteral("supertonic")); }

    std::unique_ptr<SupertonicTTS> voice(std::uint64_t memory = 16 * GiB)
    {
        m_compute = LocalComputeCoordinator::create();
        m_coordinator = LocalResourceCoordinator::create(m_compute, machine(memory));
        m_registry = std::make_unique<LocalEngineResourceRegistry>(m_coordinator, m_compute);
        SupertonicTTS::Dependencies dependencies;
        dependencies.registry = m_registry.get();
        dependencies.regional.catalog = m_catalog.catalog.get();
        dependencies.upstream = std::make_unique<SupertonicUpstreamPack>(
            m_pins, folder(), [this](const QString& path, const SupplyChainManifest::Artifact& pin) {
                m_checked.append(path.section(u'/', -1));
                ArtifactIntegrity::verify(path, pin.byteCount, pin.sha256, true);
            });
        auto tts = std::make_unique<SupertonicTTS>(std::move(dependencies));
        tts->setStateObserver([this](SupertonicState state) { m_states.push_back(state); });
        return tts;
    }

    QTemporaryDir m_home;
    test::TestCatalog m_catalog{m_home.path()};
    std::shared_ptr<LocalComputeCoordinator> m_compute;
    std::shared_ptr<LocalResourceCoordinator> m_coordinator;
    std::unique_ptr<LocalEngineResourceRegistry> m_registry;
    SupplyChainManifest::ArtifactSet m_pins;
    QStringList m_checked;
    std::vector<SupertonicState> m_states;
};

TEST_F(SupertonicTTSTest, TermsNotAcceptedTouchesNothing)
{
    auto tts = voice();
    for (const QString& version : {QString(), QStringLiteral("openrail-m-2021-01-01")})
        EXPECT_THROW(tts->prepareVoice(QStringLiteral("F1"), false, version), SupertonicTermsNotAccepted);
    EXPECT_TRUE(m_checked.isEmpty());
    EXPECT_TRUE(m_states.empty());
    EXPECT_EQ(tts->state(), SupertonicState::idle);
}

TEST_F(SupertonicTTSTest, LoadsOnceThenSwitchesOnlyTheStyle)
{
    auto tts = voice();
    tts->prepareVoice(QStringLiteral("F1"), false, accepted);
    EXPECT_EQ(m_states, (std::vector<SupertonicState>{SupertonicState::loading, SupertonicState::ready}));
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
    EXPECT_EQ(m_states, (std::vector<SupertonicState>{SupertonicState::loading, SupertonicState::idle}));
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
    EXPECT_TRUE(m_states.empty());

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

} // namespace
} // namespace qm
