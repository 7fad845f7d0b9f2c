// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkWiring.h"

#include "base/ThreadContract.h"
#include "core/AppContext.h"
#include "core/settings/SettingsKeys.h"
#include "link/LinkObjects.h"
#include "link/iPhoneCompanion.h"
#include "link/view/PhoneLinkRole.h"
#include "llm/BuiltinModel.h"
#include "llm/ChatRequest.h"
#include "llm/MLXEngine.h"

namespace qm {

namespace {

// The phone's work runs on the built-in model of "llm.builtinModel" only,
// with the engine's defaults: no network engine, whatever other settings say.
// The companion starts the reply on the main thread, where the engine takes
// its calls and the setting is read.
iPhoneCompanion::Answerer builtinModelAnswerer(MLXEngine& engine)
{
    return [&engine](const QString& system, const QString& prompt, const QStringList& images, std::stop_token stop) {
        QM_EXPECT_MAIN_THREAD();
        ChatRequest request;
        request.model = BuiltinModels::resolve(SettingsKeys::builtinLLMModelRaw.read());
        request.instructions = system;
        request.prompt = prompt;
        request.images = images;
        return engine.generateChat(std::move(request), stop);
    };
}

} // namespace

LinkModule wireLink(AppContext& context, MLXEngine& engine)
{
    LinkObjects& objects = LinkObjects::makeProcess(builtinModelAnswerer(engine));
    // The objects live as long as the process; the context only borrows the role.
    context.phoneLink = std::shared_ptr<PhoneLinkControl>(&objects.role(), [](PhoneLinkControl*) {});
    return objects.module();
}

} // namespace qm
