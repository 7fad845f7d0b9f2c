// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkWiring.h"

#include "core/AppContext.h"
#include "core/settings/SettingsKeys.h"
#include "link/AvahiDiscovery.h"
#include "link/AvahiTcpTransport.h"
#include "link/LinkClock.h"
#include "link/LinkCredentialStore.h"
#include "link/MainThreadAnswerer.h"
#include "link/SeenMessageStore.h"
#include "link/iPhoneCompanion.h"
#include "link/view/PhoneLinkRole.h"
#include "llm/BuiltinModel.h"
#include "llm/ChatRequest.h"
#include "llm/MLXEngine.h"
#include "platform/SecretServiceKeychain.h"
#include "platform/StandardFolders.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QFuture>

namespace qm {

namespace {

// The phone's work runs on the built-in model of "llm.builtinModel" only,
// with the engine's defaults: no network engine, whatever other settings say.
// The engine takes its calls, and the setting is read, on the main thread.
iPhoneCompanion::Answerer builtinModelAnswerer(MLXEngine& engine)
{
    return mainThreadAnswerer([&engine](const QString& system, const QString& prompt, const QStringList& images,
                                  std::stop_token stop) {
        ChatRequest request;
        request.model = BuiltinModels::resolve(SettingsKeys::builtinLLMModelRaw.read());
        request.instructions = system;
        request.prompt = prompt;
        request.images = images;
        return engine.generateChat(std::move(request), stop);
    });
}

} // namespace

void wireLink(AppContext& context, MLXEngine& engine)
{
    // One link for the life of the process, left to the end: its objects live
    // on the event loop, so none is destroyed after the application is gone.
    auto* discovery = new AvahiDiscovery;
    auto* transport = new AvahiTcpTransport(*discovery, LinkClock::system());
    auto* keychain = new SecretServiceKeychain(LinkCredentialStore::serviceName());
    auto* credentials = new LinkCredentialStore(*keychain);
    const QString folder = StandardFolders::applicationSupport() + QStringLiteral("/Quillmarsh");
    auto* seenMessages = new SeenMessageStore(folder + QStringLiteral("/PhoneLink-v1/seen-messages.json"));
    auto* companion = new iPhoneCompanion({*transport, LinkClock::system(), UserDefaults::standard(), *credentials,
                                           folder + QStringLiteral("/PhoneTasks-v1"), builtinModelAnswerer(engine),
                                           {}, seenMessages});
    iPhoneCompanion::setShared(companion);
    // Task writes and the replay guard's last ids asked for before the end
    // still reach the disk.
    if (auto* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, companion, [companion, seenMessages] {
            companion->flushTaskQueue();
            seenMessages->flush();
        });
    context.phoneLink = std::make_shared<PhoneLinkRole>(*companion, LinkClock::system());
}

} // namespace qm
