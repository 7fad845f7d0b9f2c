// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeepSearchCheckModel.h"

#include "PaneWork.h"

#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "platform/http/HttpClient.h"
#include "ui/InterfaceLanguage.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>

namespace qm {

namespace {

// Asks the configured DeepSearch address for its health and turns the answer into a short status.
// check() builds the request from the settings, a worker sends it through the transport,
// outcomeOf() judges the response and store() publishes the result that health() and stateText()
// read. keyWarning() does not depend on a check: it applies healthRequest() and mayCarryKey() to
// the current settings, so the warning and the header that is sent follow one rule. Outcomes hold
// English keys, translated when read.
constexpr qint64 maxHealthBytes = 64 * 1024;
// Serves as both the stall and the total limit, so a server that keeps sending slowly is cut off
// after three seconds as well.
constexpr std::chrono::seconds checkLimit{3};
const QString notRunningKey = QStringLiteral("Not running — start with `deepsearch serve`");

QString defaultBase()
{
    return SettingsKeys::deepSearchURL.defaultValue();
}

} // namespace

DeepSearchCheckModel::DeepSearchCheckModel(WorkPool& work, AppSettings& settings, Transport transport,
                                           QObject* parent)
    : QObject(parent), m_work(work), m_settings(settings), m_transport(std::move(transport))
{
    QM_EXPECT_MAIN_THREAD();
    // Only this default transport passes on the limit of 64 * 1024 = 65536 bytes; a transport
    // given by the caller sets its own.
    if (!m_transport)
        m_transport = [](const HttpRequest& request) { return HttpClient::shared().fetch(request, maxHealthBytes); };
    InterfaceLanguage::followChanges(this, [this] {
        emit changed();
        emit keyWarningChanged();
    });
    // The address and the key affect only the warning here; the last outcome stays on show until
    // the next check.
    connect(&m_settings, &AppSettings::deepSearchURLChanged, this, &DeepSearchCheckModel::keyWarningChanged);
    connect(&m_settings, &AppSettings::deepSearchAPIKeyChanged, this, &DeepSearchCheckModel::keyWarningChanged);
}

int DeepSearchCheckModel::health() const
{
    QM_EXPECT_MAIN_THREAD();
    // -1 means no check has finished yet, 0 a failed one and 1 a good one.
    return m_outcome ? (m_outcome->ok ? 1 : 0) : -1;
}

QString DeepSearchCheckModel::stateText() const
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_outcome)
        return {};
    // An empty key marks the argument as literal text that must not go through translation.
    if (m_outcome->key.isEmpty())
        return m_outcome->argument; // "HTTP 503" is shown as it is
    return formatPlaceholders(localized(m_outcome->key), {m_outcome->argument});
}

QString DeepSearchCheckModel::keyWarning() const
{
    QM_EXPECT_MAIN_THREAD();
    if (m_settings.deepSearchAPIKey().isEmpty())
        return {};
    // check() falls back to the default address in the same way, so the warning concerns the
    // address that would be asked.
    const QString base = m_settings.deepSearchURL().isEmpty() ? defaultBase() : m_settings.deepSearchURL();
    const std::optional<HttpRequest> request = healthRequest(base, {});
    // An unusable address gets no warning here; check() reports it as "Invalid URL".
    if (!request || mayCarryKey(request->url))
        return {};
    return localized(QStringLiteral("The API key is sent only over https or to this computer, so this address gets the checks without it."));
}

QString DeepSearchCheckModel::defaultAddress() const
{
    QM_EXPECT_MAIN_THREAD();
    return defaultBase();
}

bool DeepSearchCheckModel::mayCarryKey(const QUrl& url)
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

std::optional<HttpRequest> DeepSearchCheckModel::healthRequest(const QString& base, const QString& apiKey)
{
    QUrl url(base, QUrl::StrictMode);
    // The host test catches a forgotten scheme: "localhost:8000" parses with "localhost" as its
    // scheme and no host, so it is refused.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    // A base path is kept: "/api" and "/api/" both become "/api/health", and an empty path becomes
    // "/health".
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("health"));
    HttpRequest request;
    request.url = url;
    request.stallTimeout = checkLimit;
    request.totalTimeout = checkLimit;
    // No redirect guard: a redirect is the answer itself and is not followed.
    if (!apiKey.isEmpty() && mayCarryKey(url))
        request.headers.set("X-API-Key", apiKey.toUtf8());
    return request;
}

DeepSearchCheckModel::Outcome DeepSearchCheckModel::outcomeOf(const std::optional<HttpResponse>& response,
                                                              bool showModelNames)
{
    if (!response)
        return {false, notRunningKey, {}};
    // Redirects fall in here too, since a 302 lies outside 200 to 299.
    if (response->status < 200 || response->status > 299) {
        if (showModelNames)
            return {false, {}, QStringLiteral("HTTP ") + QString::number(response->status)};
        return {false, notRunningKey, {}};
    }
    // A body that is not a JSON object is no failure: model stays empty, degraded stays false, and
    // the 2xx status alone gives "Running".
    const QJsonDocument document = QJsonDocument::fromJson(response->body);
    QString model;
    bool degraded = false;
    if (document.isObject()) {
        const QJsonObject object = document.object();
        if (object.value(QLatin1String("model")).isString())
            model = object.value(QLatin1String("model")).toString();
        else if (object.value(QLatin1String("llm")).isString())
            model = object.value(QLatin1String("llm")).toString();
        degraded = object.value(QLatin1String("status")).toString() == QLatin1String("degraded")
                   && object.value(QLatin1String("status")).isString();
    }
    // Tested before the model name, so a degraded server counts as failed even with status 200 and
    // a model.
    if (degraded)
        return {false, QStringLiteral("Running, but its local AI is not ready"), {}};
    if (!model.isEmpty() && showModelNames)
        return {true, QStringLiteral("Running · %@"), model};
    return {true, QStringLiteral("Running"), {}};
}

void DeepSearchCheckModel::check()
{
    QM_EXPECT_MAIN_THREAD();
    const QString base = m_settings.deepSearchURL().isEmpty() ? defaultBase() : m_settings.deepSearchURL();
    const std::optional<HttpRequest> request = healthRequest(base, m_settings.deepSearchAPIKey());
    if (!request) {
        // Stored at once, with no work started.
        store({false, QStringLiteral("Invalid URL"), {}});
        return;
    }
    // The job owns copies of the transport and the request, so it reads neither the model nor the
    // settings on the worker. Whether names are shown is read when the answer arrives.
    runPaneWork(
        m_work, this,
        [transport = m_transport, request = *request]() -> std::optional<HttpResponse> {
            // A throwing transport becomes an empty response, which outcomeOf() reports as not
            // running.
            try {
                return transport(request);
            } catch (...) {
                return std::nullopt; // refused, unreachable, timed out: not running
            }
        },
        [this](std::optional<HttpResponse> response) { store(outcomeOf(response, m_settings.showModelNames())); });
}

void DeepSearchCheckModel::store(const Outcome& outcome)
{
    // Set before the signal, because listeners read health() and stateText() from it.
    m_outcome = outcome;
    emit changed();
}

} // namespace qm
