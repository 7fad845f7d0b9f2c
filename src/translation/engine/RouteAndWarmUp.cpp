// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/RouteAndWarmUp.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "platform/http/HttpClient.h"
#include "translation/engine/ChatProtocol.h"
#include "translation/engine/EngineServices.h"
#include "translation/engine/StoppableWait.h"
#include "translation/engine/TokenBudgets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qm::TranslationEngine {
namespace {

// Names the backend and route of a translation as one text, and gets a backend's model loaded
// ahead of a job. The identity asks the route resolver first and then joins length-prefixed
// fields. The warm-up branches on the server kind: one small HTTP chat for Ollama, a load started
// on the main thread and awaited here for the built-in engine, nothing for the third kind. Both
// warm-ups block the calling thread, and both end quietly on a stop.
QString lengthPrefixed(const QString& field)
{
    return QString::number(field.toUtf8().size()) + u':' + field;
}

void warmUpOllama(const Server& server, std::optional<int> numCtx, std::stop_token token)
{
    // A window given by the caller wins over the book default. It should match the job's, since
    // Ollama loads a model for a certain context size and loads it again when another num_ctx is
    // asked for.
    const int window = numCtx.value_or(bookNumCtx(server));
    HttpRequest request;
    request.url = chatURL(server);
    request.method = "POST";
    request.headers.set("Content-Type", "application/json");
    // One predicted token is enough to force the load, and keep_alive holds the model in memory
    // for 30 minutes so that the job finds it there.
    const QJsonObject body{
        {u"model"_qs, server.model},
        {u"messages"_qs, QJsonArray{QJsonObject{{u"role"_qs, u"user"_qs}, {u"content"_qs, u"."_qs}}}},
        {u"stream"_qs, false},
        {u"think"_qs, false},
        {u"keep_alive"_qs, u"30m"_qs},
        {u"options"_qs, QJsonObject{{u"num_predict"_qs, 1}, {u"temperature"_qs, 0}, {u"num_ctx"_qs, window}}},
    };
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // With streaming off nothing arrives while the model loads, so the stall limit is as long as
    // the total one; a shorter one would cut off a slow load.
    request.stallTimeout = std::chrono::seconds(180);
    request.totalTimeout = std::chrono::seconds(180);
    // Taken outside the try: services without a client are a wiring fault,
    // not a failed warm-up.
    const EngineServices services = EngineServices::current();
    const HttpClient& http = services.requiredHttp();
    try {
        // The reply is read and thrown away; a failure leaves no trace.
        http.fetch(request, 1 << 20, token);
    } catch (...) {
    }
}

std::optional<QString> warmUpBuiltIn(const Server& server, const std::stop_token& token)
{
    const EngineServices services = EngineServices::current();
    if (!services.ensureLoaded)
        return std::nullopt;
    // A stop ends both waits; the load itself is the engine's to finish.
    std::optional<QFuture<void>> future = callOnMainThreadUnlessStopped<QFuture<void>>(
        [services, model = server.model] {
            // An empty model name falls back to the one in the settings, read when the call runs
            // on the main thread.
            return services.ensureLoaded(
                BuiltinModels::resolve(model.isEmpty() ? SettingsKeys::builtinLLMModelRaw.read() : model),
                builtInPreloadLog);
        },
        token);
    // No future means the stop came before the load was started, false means it came during the
    // load. Either way the caller gets the same empty result as after a success.
    if (!future || !waitForFinishedUnlessStopped(*future, token))
        return std::nullopt;
    try {
        // The future has already finished, so this doesn't wait; it rethrows an exception stored
        // by the load, which the handlers below sort out.
        future->waitForFinished();
        return std::nullopt;
    } catch (const CancellationError&) {
        return std::nullopt;
    } catch (...) {
        const QString description = errorDescription(std::current_exception());
        QuillmarshLog::translate.info(u"built-in MLX warm-up failed model=%1: %2"_qs.arg(server.model, description));
        return description;
    }
}

} // namespace

std::optional<SpecializedRoute> resolveSpecializedRoute(const std::optional<QString>&, const QString&, const QString&,
                                                        Style, const Server&)
{
    return std::nullopt;
}

QString translationRouteIdentity(const std::optional<QString>& source, const QString& text, const QString& target,
                                 Style style, const Server& server)
{
    const std::optional<SpecializedRoute> route = resolveSpecializedRoute(source, text, target, style, server);
    // Without a route the word is "current", which is written as "7:current".
    const QString word = route ? u"specialized:"_qs + BuiltinModels::id(route->model) + u':' + route->sourceLanguage
                               : u"current"_qs;
    QStringList capabilities(server.capabilities.begin(), server.capabilities.end()); // a set: sorted
    // The length prefix keeps fields apart even if one contains the separator: a model "a|b"
    // becomes "3:a|b". A missing family is written as "0:", the same as an empty one. Changing the
    // order or the fields changes every identity.
    return QStringList{lengthPrefixed(Server::rawValue(server.kind)), lengthPrefixed(server.model),
                       lengthPrefixed(server.modelFamily.value_or(QString())),
                       lengthPrefixed(capabilities.join(u',')), lengthPrefixed(word)}
        .join(u'|');
}

std::optional<QString> warmUp(const Server& server, std::optional<int> numCtx, std::stop_token token)
{
    // Checked before the kind, so it holds for every backend. The built-in load is started on the
    // main thread, which couldn't run that call while it waited here.
    if (isMainThread())
        throw std::logic_error("a warm-up blocks and must not run on the main thread");
    switch (server.kind) {
    case Server::Kind::openAICompatible: return std::nullopt;
    case Server::Kind::ollama: warmUpOllama(server, numCtx, token); return std::nullopt;
    case Server::Kind::builtInMLX: return warmUpBuiltIn(server, token);
    }
    return std::nullopt;
}

} // namespace qm::TranslationEngine
