// SPDX-License-Identifier: GPL-3.0-or-later
// The models pane's speech card for a Whisper model, over the live role
// preparation and a transcription service whose only host is the test's
// HTTPS server: the card's download verifies the file against its pin.
#include "LiveRolePreparation.h"
#include "RoleSectionFixture.h"
#include "RoleSectionModel.h"
#include "services/transcription/WhisperPreparationFixture.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/voice/SupertonicTTS.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using ID = AdaptiveModelID;

class WhisperCardDownloadTest : public test::WhisperPreparationFixture {
protected:
    const QString model = QString::fromLatin1(small);
    test::RoleSectionFixture f;
    std::unique_ptr<LiveRolePreparation> preparation;
    std::unique_ptr<RoleSectionModel> section;
    QStringList statusLines; // every status line the card showed, once each in order

    void SetUp() override
    {
        WhisperPreparationFixture::SetUp();
        preparation = std::make_unique<LiveRolePreparation>(service->status(), *service, NemotronStreamEngine::shared(),
                                                            SupertonicTTS::shared());
        f.context.rolePreparation = preparation.get();
        f.scan(ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt);
        // The speech role is pinned to the small model, so the card offers its own download.
        f.setup.settings->setAdaptiveASRManualOverride(true);
        f.setup.settings->setTranscriptionEngineRaw(u"whisper"_qs);
        f.setup.settings->setWhisperModelRaw(model);
        section = std::make_unique<RoleSectionModel>(AdaptiveModelRole::speechRecognition, f.context);
        QObject::connect(section.get(), &RoleSectionModel::changed, [this] {
            if (statusLines.isEmpty() || statusLines.back() != section->statusLine())
                statusLines.append(section->statusLine());
        });
    }

    void TearDown() override
    {
        section.reset();
        test::drainMainThread();
        WhisperPreparationFixture::TearDown();
    }

    // Presses the card's download and waits until the job has ended.
    ::testing::AssertionResult download()
    {
        if (section->actionKind() != u"downloadNow"_qs)
            return ::testing::AssertionFailure() << "the card offers " << section->actionKind().toStdString();
        statusLines = {section->statusLine()};
        section->triggerAction();
        if (!QM_PUMP_UNTIL(section->busy()) || !QM_PUMP_UNTIL(!section->busy()))
            return ::testing::AssertionFailure() << "the download job did not run to its end";
        test::drainMainThread();
        return ::testing::AssertionSuccess();
    }
};

// Not installed → downloading → ready, with the file on disk verified
// against its pin.
TEST_F(WhisperCardDownloadTest, TheCardGoesFromNotInstalledThroughDownloadingToReady)
{
    publish(model);
    serveFiles();
    bool listedTheDownload = false;
    QObject::connect(&center, &ModelDownloadCenter::itemsChanged, [&] {
        for (const auto& item : center.items())
            listedTheDownload = listedTheDownload || item.id == u"whisper"_qs;
    });
    ASSERT_TRUE(download()) << statusLines.join(u" | "_qs).toStdString();

    EXPECT_TRUE(service->whisperReady());
    EXPECT_TRUE(service->modelIsInstalled(model));
    EXPECT_TRUE(section->errorText().isEmpty());
    // Model names hidden: the card's fixed note while the job runs; the
    // download itself is listed in the download centre.
    // Until the download the system engine transcribes, and the card says so.
    EXPECT_EQ(statusLines,
              (QStringList{u"Not installed · 190 MB download · the system engine transcribes until it is downloaded"_qs,
                           u"Preparing…"_qs, u"Installed · loaded"_qs}));
    EXPECT_TRUE(listedTheDownload);
    EXPECT_TRUE(center.items().isEmpty());
}

// A byte changed on the server fails the pin: the card shows the failure
// with the engine's words (model names on), nothing is installed or loaded.
TEST_F(WhisperCardDownloadTest, AChangedByteFailsThePinAndTheCardSaysSo)
{
    f.setup.settings->setShowModelNames(true);
    publish(model);
    QByteArray changed = packFiles.begin()->second;
    changed[0] = char(changed[0] ^ 0x01);
    const std::string hub = "/" + neighbours->pin.repository.toStdString() + "/resolve/"
                            + neighbours->pin.revision.toStdString() + "/" + packFiles.begin()->first.toStdString();
    server.expect("GET", hub, server.serveFile({.data = changed.toStdString()}));
    ASSERT_TRUE(download()) << statusLines.join(u" | "_qs).toStdString();

    EXPECT_FALSE(service->whisperReady());
    EXPECT_FALSE(service->modelIsInstalled(model));
    EXPECT_FALSE(QFileInfo::exists(downloader->installDirectory(pack())));
    EXPECT_EQ(backend->creations(), 0);
    EXPECT_TRUE(section->errorText().startsWith(u"The download stopped: All sources failed for ggml-small-q5_1.bin: "
                                                u"upstream: Artifact SHA-256 mismatch"_qs))
        << section->errorText().toStdString();
}

} // namespace
} // namespace qm
