// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/askbar/AskBarWiring.h"

#include "assistant/askbar/AskBarController.h"
#include "assistant/askbar/AskBarMediaPause.h"
#include "assistant/askbar/AskBarOverlayRelay.h"
#include "assistant/askbar/AskBarSession.h"
#include "assistant/askbar/AskOffNotice.h"
#include "assistant/askbar/SystemAskBarChord.h"
#include "assistant/view/AssistantViewModule.h"
#include "core/AppContext.h"
#include "core/MenuBarNotifications.h"
#include "core/QuillmarshLog.h"
#include "core/settings/AppSettings.h"
#include "platform/UserDefaults.h"
#include "platform/media/DBusMprisPlayback.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace qm {

namespace {

// The overlay of the assistant's view module, bound to `session` when the
// session is one of the module's objects.
// "Open in chat": the main window shows the assistant with the draft put in
// its composer (an empty draft only opens it).
void openInChat(const QString& draft, const std::function<void()>& bringMainWindowToFront)
{
    if (bringMainWindowToFront)
        bringMainWindowToFront();
    QVariantMap userInfo;
    if (!draft.trimmed().isEmpty())
        userInfo.insert(QStringLiteral("draft"), draft);
    emit MenuBarNotifications::shared().ostrelOpenAssistant(userInfo);
}

AskBarPanel::ContentFactory overlayContent(std::shared_ptr<AskBarSession> session,
                                           std::shared_ptr<AskBarMediaPause> media,
                                           std::function<void()> bringMainWindowToFront)
{
    return [session, media, bringMainWindowToFront](QQmlEngine& engine, std::function<void()> close) -> QQuickItem* {
        // The card shows a question flow; without one the panel stays empty.
        auto* model = dynamic_cast<QObject*>(session.get());
        if (!model) {
            QuillmarshLog::listen.error(QStringLiteral("AskBar: the panel has no question flow to show"));
            return nullptr;
        }
        AssistantViewModule::prepareEngine(engine);
        QQmlComponent component(&engine);
        component.setData("import Quillmarsh.Assistant\nAskBarOverlay {}", QUrl());
        // Qt 6.4 cannot create from a component that failed to load.
        if (!component.isReady()) {
            QuillmarshLog::listen.error(QStringLiteral("AskBar: the overlay did not load: ") + component.errorString());
            return nullptr;
        }
        QVariantMap properties;
        properties.insert(QStringLiteral("viewModel"), QVariant::fromValue(model));
        QObject* created = component.createWithInitialProperties(properties);
        auto* item = qobject_cast<QQuickItem*>(created);
        if (!item) {
            delete created;
            QuillmarshLog::listen.error(QStringLiteral("AskBar: the overlay did not load: ") + component.errorString());
            return nullptr;
        }
        new AskBarOverlayRelay(item, {std::move(close), [media] { media->resumePaused(); },
                                      [bringMainWindowToFront](const QString& draft) {
                                          openInChat(draft, bringMainWindowToFront);
                                      }});
        return item;
    };
}

} // namespace

AskBarModule wireAskBar(AppContext& context, std::shared_ptr<AskBarSession> session,
                        std::function<void()> bringMainWindowToFront)
{
    auto media = std::make_shared<AskBarMediaPause>(std::make_shared<DBusMprisPlayback>());
    auto notice = std::make_shared<AskOffNotice>(bringMainWindowToFront, MenuBarNotifications::shared());
    AskBarController::Deps deps;
    deps.defaults = &UserDefaults::standard();
    deps.chord = std::make_unique<SystemAskBarChord>();
    deps.media = media;
    deps.session = session;
    deps.panel.content = overlayContent(session, media, bringMainWindowToFront);
    deps.showAskOffNotice = [notice] { notice->show(); };
    auto controller = std::make_shared<AskBarController>(std::move(deps));
    context.askBar = controller;
    context.mediaKeys = media;
    // The settings store took the roles when the core was wired, before the
    // Ask bar existed; the assistant switch and the Hotkeys pane reach it
    // through them.
    AppSettings::setSharedRoles(context.settingsRoles());
    return {controller, media};
}

} // namespace qm
