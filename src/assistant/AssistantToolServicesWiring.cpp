// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/AssistantToolServicesWiring.h"

#include "assistant/AssistantAreas.h"
#include "assistant/AssistantObjects.h"
#include "assistant/tools/LatestToolSettings.h"
#include "core/AppContext.h"
#include "core/settings/AppSettings.h"
#include "documents/DocumentsModule.h"
#include "library/LibraryModule.h"
#include "llm/LlmModule.h"
#include "models/ModelsModule.h"
#include "platform/http/HttpClient.h"
#include "services/media/MediaDownloader.h"
#include "services/wiring/ServicesModule.h"

namespace qm {
namespace {

// The most videos a channel batch lists.
constexpr int channelListingLimit = 500;

// The user's deep-research service as the turn's settings name it, over the
// models' client.
DeepResearchTool::Dependencies deepResearchOver(const LatestToolSettings& settings, const HttpClient& http)
{
    // The callbacks keep references to settings and http, so both must outlive the returned
    // dependencies and whatever tool is built from them.
    DeepResearchTool::Dependencies dependencies;
    // Address and key are read when the callback runs, not while the wiring is done, so each call
    // gets what settings.read() returns at that moment.
    dependencies.baseAddress = [&settings] { return settings.read().deepSearchURL; };
    dependencies.apiKey = [&settings] { return settings.read().deepSearchAPIKey; };
    dependencies.transport = [&http](const HttpRequest& request, std::stop_token token) {
        return http.fetch(request, DeepResearchTool::replyLimit, token);
    };
    return dependencies;
}

} // namespace

// Fills the record with raw pointers and addresses, so it owns none of these services: the owners
// in context and the objects areas names must live as long as the record is used. A role that
// context holds as null stays null here, with no check at this point.
AssistantToolServices assistantToolServices(const AppContext& context, const AssistantAreas& areas,
                                            const AssistantObjects& objects)
{
    AssistantToolServices tools;
    tools.transcription = context.transcription.get();
    tools.dictation = context.dictation.get();
    tools.translation = context.translationJobs.get();
    tools.listening = context.listening.get();
    tools.history = context.history.get();
    tools.speech = context.readAloud.get();
    tools.historyStore = &areas.library.history;
    tools.search = &areas.library.search;
    tools.channelBatch = &areas.services.channelBatch;
    // Captures nothing, so it does not depend on the lifetime of context or areas. The limit is
    // fixed here, and a caller chooses only the link and the stop token.
    tools.listChannel = [](const QUrl& url, std::stop_token token) {
        return MediaDownloader::listChannel(url, channelListingLimit, std::move(token));
    };
    tools.subscriptions = context.channelSubscriptions.get();
    tools.liveCaptions = context.liveCaptions.get();
    tools.videoDownloads = &areas.videoDownloads;
    tools.modelDownloads = &areas.models.downloads;
    tools.documents = &areas.documents.reader;
    tools.webSearch = objects.webSearch();
    // The callbacks made here refer to the very object toolSettings() returns, so that has to be a
    // lasting object and not a temporary.
    tools.deepResearch = deepResearchOver(objects.toolSettings(), areas.models.http);
    tools.meetingBrief = &areas.llm.meetingAssistant;
    tools.productHealth = context.productHealth.get();
    tools.defaults = &areas.defaults;
    tools.clock = &areas.clock;
    return tools;
}

AssistantToolServicesBinding::SettingsReader toolSettingsReader(std::function<const AppSettings&()> settings)
{
    // Wrapping an empty function would give a reader that looks usable but throws
    // std::bad_function_call when it is run. An empty reader can be tested for instead.
    if (!settings)
        return {};
    return [settings = std::move(settings)] {
        const AppSettings& store = settings();
        // Filled by position: web search key, deep-research address, deep-research key. The order
        // must follow the field order of AssistantToolSettings. The store is asked for again on
        // each read, so the values are those of that moment.
        return AssistantToolSettings{store.braveSearchAPIKey(), store.deepSearchURL(), store.deepSearchAPIKey()};
    };
}

} // namespace qm
