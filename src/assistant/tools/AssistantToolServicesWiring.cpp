// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/AssistantToolServicesWiring.h"

#include "assistant/tools/AppServiceReferences.h"
#include "base/Clock.h"
#include "base/MainThreadWait.h"
#include "core/AppContext.h"
#include "core/settings/AppSettings.h"
#include "library/LibraryModule.h"
#include "llm/LlmModule.h"
#include "models/ModelDownloadCenter.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpClient.h"
#include "services/media/MediaDownloader.h"
#include "services/media/VideoDownloadController.h"
#include "services/sources/WebSearchService.h"
#include "services/wiring/ServicesModule.h"

namespace qm {
namespace {

// The most videos a channel batch lists.
constexpr int channelListingLimit = 500;

// The user's deep-research service as the settings name it, read on the main
// thread at every run, over the shared client.
DeepResearchTool::Dependencies deepResearchOverTheSettings()
{
    DeepResearchTool::Dependencies dependencies;
    dependencies.baseAddress = [] {
        QString address;
        // The call blocks until the lambda has run, so it can fill the local by reference. If the
        // main thread never runs it, the address stays empty.
        runOnMainThreadAndWait([&] { address = AppSettings::shared().deepSearchURL(); });
        return address;
    };
    dependencies.apiKey = [] {
        QString key;
        runOnMainThreadAndWait([&] { key = AppSettings::shared().deepSearchAPIKey(); });
        return key;
    };
    // The run's token goes on to the fetch, so stopping the run can reach a request under way; the
    // size limit is the tool's own.
    dependencies.transport = [](const HttpRequest& request, std::stop_token token) {
        return HttpClient::shared().fetch(request, DeepResearchTool::replyLimit, token);
    };
    return dependencies;
}

} // namespace

void wireAssistantToolServices(AppContext& context, const ServicesModule& services, const LibraryModule& library,
                               const LlmModule& llm)
{
    // The process's one web search, over the shared client and the user's
    // key, read on the main thread at each search.
    WebSearchService::Configuration search;
    search.braveKey = [] {
        QString key;
        runOnMainThreadAndWait([&key] { key = AppSettings::shared().braveSearchAPIKey(); });
        return key;
    };
    // Static because the record keeps only its address, which must stay valid after this function
    // returns. It is built on the first call alone: a later call reuses it and its `search` is
    // ignored. The key reader captures nothing from this call, so keeping it is harmless, and a
    // changed key is still picked up.
    static const WebSearchService webSearch(HttpClient::shared(), search);
    AssistantToolServices tools;
    // The record takes plain pointers and owns none of these objects, so the context, the library
    // and the modules must keep them alive for as long as tools may run.
    tools.transcription = context.transcription.get();
    tools.translation = context.translationJobs.get();
    tools.listening = context.listening.get();
    tools.history = context.history.get();
    tools.speech = context.readAloud.get();
    tools.historyStore = &library.history;
    tools.search = &library.search;
    tools.channelBatch = &services.channelBatch;
    tools.listChannel = [](const QUrl& url, std::stop_token token) {
        // Binds the limit here, so a tool passes only the link and its token and cannot ask for a
        // longer listing.
        return MediaDownloader::listChannel(url, channelListingLimit, std::move(token));
    };
    tools.subscriptions = context.channelSubscriptions.get();
    tools.liveCaptions = context.liveCaptions.get();
    tools.videoDownloads = &VideoDownloadController::shared();
    tools.modelDownloads = &ModelDownloadCenter::shared();
    tools.webSearch = &webSearch;
    tools.deepResearch = deepResearchOverTheSettings();
    tools.meetingBrief = &llm.meetingAssistant;
    tools.productHealth = context.productHealth.get();
    tools.defaults = &UserDefaults::standard();
    tools.clock = &Clock::system();
    // Comes last because the record is stored as a copy: a field set on `tools` after this call
    // would not reach the tools.
    AppServiceReferences::bindToolServices(tools);
}

} // namespace qm
