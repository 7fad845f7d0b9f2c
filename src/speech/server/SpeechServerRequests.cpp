// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/SpeechServerRequests.h"

#include "speech/server/SpeechServerAddress.h"
#include "speech/server/SpeechServerEndpoint.h"

#include <algorithm>

namespace qm {

namespace {

// Builds the HTTP requests for the speech server without sending them. Each one starts in
// requestTo, which sets the address, method, time limits and secret. The model calls of the
// manager add a no-store header on top and share one path, so that the method alone tells listing,
// loading and unloading apart. Loading and unloading also name the model in the query.
const QString modelsPath = u"v1/models"_qs;

HttpRequest requestTo(const SpeechServerEndpoint& endpoint, const QString& relativePath, const QByteArray& method,
                      std::chrono::milliseconds timeout)
{
    HttpRequest request;
    request.url = SpeechServerAddress::requestUrl(endpoint.root, relativePath);
    request.method = method;
    // A model load may be silent for minutes: the whole limit is the only one.
    request.stallTimeout = timeout;
    request.totalTimeout = timeout;
    // Without a secret the header is left out altogether rather than sent with an empty token.
    if (!endpoint.bearerSecret.isEmpty())
        request.headers.set("Authorization", "Bearer " + endpoint.bearerSecret);
    return request;
}

HttpRequest managerRequest(const SpeechServerEndpoint& endpoint, const QByteArray& method,
                           std::chrono::milliseconds timeout)
{
    HttpRequest request = requestTo(endpoint, modelsPath, method, timeout);
    request.headers.set("Cache-Control", "no-store");
    return request;
}

// The one query item "model_name", percent-encoded as a query value with the
// slashes of a path left as they are.
std::optional<HttpRequest> withModelName(HttpRequest request, const QString& modelName)
{
    // "/packs/my model" becomes "model_name=/packs/my%20model". An "&" or "#" in a directory name
    // is encoded too, so it can neither start a second query item nor end the query. The encoded
    // text is plain ASCII, which makes the Latin-1 conversion lossless.
    const QByteArray encoded = QUrl::toPercentEncoding(modelName, "/");
    request.url.setQuery(QString::fromLatin1("model_name=" + encoded), QUrl::StrictMode);
    if (!request.url.isValid())
        return std::nullopt;
    return request;
}

} // namespace

HttpRequest SpeechServerRequests::modelListProbe(const SpeechServerEndpoint& endpoint)
{
    return requestTo(endpoint, modelsPath, "GET", probeTimeout);
}

HttpRequest SpeechServerRequests::health(const SpeechServerEndpoint& endpoint,
                                         std::optional<std::chrono::milliseconds> timeout)
{
    // A caller can shorten the health limit but not extend it: a longer timeout is cut to
    // healthTimeout, and none means healthTimeout itself.
    const std::chrono::milliseconds limit = timeout ? std::min<std::chrono::milliseconds>(*timeout, healthTimeout)
                                                    : std::chrono::milliseconds(healthTimeout);
    return managerRequest(endpoint, "GET", limit);
}

std::optional<HttpRequest> SpeechServerRequests::modelLoad(const SpeechServerEndpoint& endpoint,
                                                           const QString& packDirectory)
{
    // The POST has no body, as the directory travels in the query. The result is empty when no
    // valid address can be formed, so callers must test it before sending.
    HttpRequest request = managerRequest(endpoint, "POST", loadTimeout);
    return withModelName(std::move(request), packDirectory);
}

std::optional<HttpRequest> SpeechServerRequests::modelUnload(const SpeechServerEndpoint& endpoint,
                                                             const QString& modelID)
{
    HttpRequest request = managerRequest(endpoint, "DELETE", unloadTimeout);
    return withModelName(std::move(request), modelID);
}

HttpRequest SpeechServerRequests::transcription(const SpeechServerEndpoint& endpoint, const QByteArray& boundary,
                                                const QString& bodyFile)
{
    HttpRequest request = requestTo(endpoint, u"v1/audio/transcriptions"_qs, "POST", transcriptionTimeout);
    // The boundary must be the one the body file was written with, or the server cannot split the
    // parts.
    request.headers.set("Content-Type", "multipart/form-data; boundary=" + boundary);
    // Only the path is stored in the request, so the file has to remain in place until the request
    // has been sent.
    request.bodyFilePath = bodyFile;
    return request;
}

HttpRequest SpeechServerRequests::speech(const SpeechServerEndpoint& endpoint, const QByteArray& json)
{
    HttpRequest request = requestTo(endpoint, u"v1/audio/speech"_qs, "POST", speechTimeout);
    request.headers.set("Content-Type", "application/json");
    // The bytes are sent as given; the caller supplies finished JSON.
    request.body = json;
    return request;
}

} // namespace qm
