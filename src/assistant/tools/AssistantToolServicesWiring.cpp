// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/AssistantToolServicesWiring.h"

#include "assistant/tools/AppServiceReferences.h"
#include "core/AppContext.h"
#include "library/LibraryModule.h"
#include "llm/LlmModule.h"
#include "models/ModelDownloadCenter.h"
#include "platform/http/HttpClient.h"
#include "services/media/MediaDownloader.h"
#include "services/media/VideoDownloadController.h"
#include "services/sources/WebSearchService.h"
#include "services/wiring/ServicesModule.h"

namespace qm {
namespace {

// The most videos a channel batch lists.
constexpr int channelListingLimit = 500;

} // namespace

void wireAssistantToolServices(AppContext& context, const ServicesModule& services, const LibraryModule& library,
                               const LlmModule& llm)
{
    // The process's one web search, over the shared client and the user's key.
    static const WebSearchService webSearch(HttpClient::shared());
    AssistantToolServices tools;
    tools.transcription = context.transcription.get();
    tools.translation = context.translationJobs.get();
    tools.listening = context.listening.get();
    tools.history = context.history.get();
    tools.speech = context.readAloud.get();
    tools.historyStore = &library.history;
    tools.search = &library.search;
    tools.channelBatch = &services.channelBatch;
    tools.listChannel = [](const QUrl& url, std::stop_token token) {
        return MediaDownloader::listChannel(url, channelListingLimit, std::move(token));
    };
    tools.subscriptions = context.channelSubscriptions.get();
    tools.liveCaptions = context.liveCaptions.get();
    tools.videoDownloads = &VideoDownloadController::shared();
    tools.modelDownloads = &ModelDownloadCenter::shared();
    tools.webSearch = &webSearch;
    tools.meetingBrief = &llm.meetingAssistant;
    tools.productHealth = context.productHealth.get();
    AppServiceReferences::bindToolServices(tools);
}

} // namespace qm
