// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/DeepResearchTool.h"

#include "assistant/tools/AssistantToolProtocol.h"
#include "assistant/tools/DeepResearchReply.h"
#include "assistant/tools/computer/ComputerToolError.h"
#include "core/settings/SettingsKeys.h"
#include "llm/query/LoopbackHost.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace qm::DeepResearchTool {
namespace {

// Carries one research question from the assistant's tool call to the finished report.
// runDeepResearch checks the call and its dependencies, requestBody picks the JSON fields, and
// researchRequest turns the base address into a POST. The injected transport then performs it, and
// the response goes to errorDetail or reportOf by its status. An unknown or missing depth is sent
// as "balanced" instead of failing the run.
QJsonObject requestBody(const AssistantToolCall& call, const QString& question)
{
    const std::optional<QString> depth = AssistantToolProtocol::readToolArgument(call.args, u"depth"_qs);
    const bool known = depth && (*depth == u"fast" || *depth == u"balanced" || *depth == u"deep");
    QJsonObject body{{u"question"_qs, question}, {u"preset"_qs, known ? *depth : u"balanced"_qs}};
    if (const std::optional<QString> language = AssistantToolProtocol::readToolArgument(call.args, u"language"_qs))
        body.insert(u"language"_qs, *language);
    return body;
}

bool mayCarryKey(const QUrl& url)
{
    // Loopback traffic stays on this computer, so plain http is accepted there and nowhere else.
    // QUrl keeps schemes in lower case, which makes the exact comparison enough.
    return url.scheme() == u"https" || isLoopbackHost(url);
}

} // namespace

std::optional<HttpRequest> researchRequest(const QString& base, const QString& apiKey, const QJsonObject& body)
{
    // Strict parsing rejects a malformed address, where QUrl's default mode would try to repair it
    // and might arrive at another one.
    QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty())
        return std::nullopt;
    // The endpoint is appended to the path of the base: "/api" and "/api/" both become
    // "/api/research", and an empty path becomes "/research".
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + u"research"_qs);
    // This replaces a query in the configured address, and the next line drops its fragment.
    url.setQuery(QUrlQuery{{u"wait"_qs, u"true"_qs}});
    url.setFragment(QString());
    HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.headers.set("Content-Type", "application/json");
    // A key that may not travel is left out without an error; the request still goes, and the
    // service decides whether to answer it.
    if (!apiKey.isEmpty() && mayCarryKey(url))
        request.headers.set("X-API-Key", apiKey.toUtf8());
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // The report takes minutes to write and nothing arrives meanwhile.
    request.stallTimeout = requestLimit;
    // Both timeouts need the same 1500 s (25 minutes): a shorter stall timeout would end the
    // silent wait first.
    request.totalTimeout = requestLimit;
    // No redirect guard: a redirect is the answer itself and is not followed.
    return request;
}

QString runDeepResearch(const AssistantToolCall& call, const Dependencies& dependencies, std::stop_token token)
{
    const std::optional<QString> question = AssistantToolProtocol::readToolArgument(call.args, u"question"_qs);
    if (!question)
        throw ComputerToolError::message(u"question is required"_qs);
    if (!dependencies.transport)
        throw ComputerToolError::message(u"Deep research is not available in this application."_qs);
    // The callbacks are tested before use because calling an empty std::function throws. A missing
    // one counts as an empty setting: the default address here, no key below.
    QString base = dependencies.baseAddress ? dependencies.baseAddress() : QString();
    if (base.isEmpty())
        base = SettingsKeys::deepSearchURL.defaultValue();
    const std::optional<HttpRequest> request =
        researchRequest(base, dependencies.apiKey ? dependencies.apiKey() : QString(), requestBody(call, *question));
    if (!request)
        throw ComputerToolError::message(u"DeepSearch URL is invalid — check Settings → Listen & Ask."_qs);
    HttpResponse response;
    try {
        response = dependencies.transport(*request, token);
    } catch (const HttpError& failure) {
        throw ComputerToolError::message(u"DeepSearch is not reachable at "_qs + base
                                         + u" — start it with `deepsearch serve` in a terminal and try again. ("_qs
                                         + failure.message() + u")"_qs);
    }
    // A redirect has a status below 400, so it goes to reportOf, which refuses it unless its body
    // holds a report.
    if (response.status >= 400)
        throw ComputerToolError::message(u"DeepSearch error: "_qs + errorDetail(response));
    return reportOf(response);
}

} // namespace qm::DeepResearchTool
