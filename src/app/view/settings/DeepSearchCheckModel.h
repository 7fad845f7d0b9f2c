// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/http/HttpRequest.h"
#include "platform/http/HttpResponse.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qm {

class AppSettings;
class WorkPool;

// The health check of the local deep-research engine: one GET of
// "<deepsearch.url>/health" with a 3 s limit, its answer as a status line and
// a dot (none until a check ended, then running or not). The API key goes
// only to an https address or one on this computer, never in the clear across
// the network, and no redirect is followed, so the key never reaches a host
// the user did not type. Every check stores its own result when it ends; the
// last to end wins. Main thread; the exchange runs on a worker.
class DeepSearchCheckModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the Listen & Ask pane")
    // -1: no check ended yet; 0: not running (or not ready); 1: running.
    Q_PROPERTY(int health READ health NOTIFY changed)
    Q_PROPERTY(QString stateText READ stateText NOTIFY changed)
    Q_PROPERTY(QString keyWarning READ keyWarning NOTIFY keyWarningChanged)
    Q_PROPERTY(QString defaultAddress READ defaultAddress CONSTANT)

public:
    // Performs one exchange; throws (HttpError or any other) when it fails.
    // Runs on a worker thread.
    using Transport = std::function<HttpResponse(const HttpRequest&)>;

    // The check runs on `work`, which outlives this model.
    DeepSearchCheckModel(WorkPool& work, AppSettings& settings, Transport transport = {}, QObject* parent = nullptr);

    int health() const;
    QString stateText() const;
    QString keyWarning() const;
    QString defaultAddress() const;

    Q_INVOKABLE void check();

    // The request a check sends for `base` (none for a text that is no
    // address), with the key only where it may go.
    static std::optional<HttpRequest> healthRequest(const QString& base, const QString& apiKey);
    static bool mayCarryKey(const QUrl& url);

    struct Outcome {
        bool ok = false;
        // The English key of the line, and what fills it.
        QString key;
        QString argument;
    };
    // The outcome of an answer (none: the exchange failed).
    static Outcome outcomeOf(const std::optional<HttpResponse>& response, bool showModelNames);

signals:
    void changed();
    void keyWarningChanged();

private:
    void store(const Outcome& outcome);

    WorkPool& m_work;
    AppSettings& m_settings;
    Transport m_transport;
    std::optional<Outcome> m_outcome;
};

} // namespace qm
