// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/wiring/ServicesWiring.h"

#include "core/AppContext.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/helper/ProvisionError.h"
#include "services/sources/ChannelSubscriptionStore.h"
#include "services/sources/HelperChannelBatchController.h"
#include "services/dictation/DictationController.h"
#include "services/dictation/VoiceTriggerController.h"
#include "services/listen/ListeningSessionController.h"
#include "services/listen/LiveCaptionsController.h"
#include "services/transcription/TranscriptionService.h"

#include <optional>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The repository's build pins no helper: after start-up a link flow that needs
// one is told so by the provisioner, not by the placeholder installer.
TEST(ServicesWiringTest, StartUpHandsHelperInstallationToTheProvisioner)
{
    AppContext context;
    wireServices(context);
    // The build carries the helper's pin; without one the provisioner itself
    // refuses, which shows that installation reaches it.
    ASSERT_TRUE(MediaDownloader::helperPin().canDownload());
    const MediaDownloader::HelperPin shipped = MediaDownloader::helperPin();
    MediaDownloader::helperPin() = {};
    try {
        MediaDownloader::ensureHelperInstalled({}, {});
        ADD_FAILURE() << "an unpinned build installed a helper";
    } catch (const YtDlpProvisioner::ProvisionError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("URL import is not available in this build."));
    }
    MediaDownloader::helperPin() = shipped;
}

// Every area outside the service reaches it through its one role: the
// context holds the module's service itself, and only borrows it.
TEST(ServicesWiringTest, TheContextsTranscriptionRoleIsTheModulesServiceBorrowed)
{
    std::optional<AppContext> context(std::in_place);
    const ServicesModule services = wireServices(*context);
    EXPECT_TRUE(context->transcription->isPartOfBuild());
    EXPECT_EQ(context->transcription.get(), static_cast<TranscriptionControl*>(&services.transcription));
    EXPECT_EQ(&services.transcription, &TranscriptionService::shared());
    context.reset();
    EXPECT_FALSE(services.transcription.isBusy()) << "the service outlives the context";
}

// The sections take the controllers behind the dictation, voice-trigger,
// Listen mode and caption roles from the module: each is the object its role
// holds, and stays for the module when the context lets its role go.
TEST(ServicesWiringTest, TheModuleCarriesTheControllersBehindTheContextsRoles)
{
    std::optional<AppContext> context(std::in_place);
    const ServicesModule services = wireServices(*context);
    ASSERT_NE(services.listening, nullptr);
    EXPECT_EQ(static_cast<DictationControl*>(services.dictation.get()), context->dictation.get());
    EXPECT_EQ(static_cast<VoiceTriggerControl*>(services.voiceTrigger.get()), context->voiceTrigger.get());
    EXPECT_EQ(static_cast<ListeningControl*>(services.listening.get()), context->listening.get());
    EXPECT_EQ(static_cast<LiveCaptionsControl*>(services.liveCaptions.get()), context->liveCaptions.get());
    EXPECT_NE(services.dictationTray, nullptr);
    EXPECT_NE(services.systemTranslator, nullptr);
    context.reset();
    EXPECT_FALSE(services.listening->isListening()) << "the session outlives the context";
}

// The main window and Settings reach the subscriptions through the context,
// kept beside the other lists in the data folder.
TEST(ServicesWiringTest, StartUpPutsTheSubscriptionStoreIntoTheContext)
{
    AppContext context;
    wireServices(context);
    ASSERT_TRUE(context.channelSubscriptions->isPartOfBuild());
    auto* store = dynamic_cast<ChannelSubscriptionStore*>(context.channelSubscriptions.get());
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->filePath().endsWith(QStringLiteral("/subscriptions.json")));
    EXPECT_TRUE(context.sources->isPartOfBuild());
}

// The window, the subscriptions and the queue share the one batch, which
// really runs batches over the service.
TEST(ServicesWiringTest, TheModulesChannelBatchIsTheRealOne)
{
    AppContext context;
    const ServicesModule services = wireServices(context);
    EXPECT_TRUE(services.channelBatch.runsBatches());
    EXPECT_NE(qobject_cast<HelperChannelBatchController*>(&services.channelBatch), nullptr);
}

} // namespace
} // namespace qm
