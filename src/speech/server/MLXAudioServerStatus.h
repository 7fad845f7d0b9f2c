// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/server/MLXAudioModelHandle.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// The readiness of the speech server for one pinned model. A plain value.
class MLXAudioServerStatus {
public:
    enum class Case { invalidEndpoint, unreachable, packUnavailable, modelNotLoaded, ready, disabled };

    // `message`: why the address was refused.
    static MLXAudioServerStatus invalidEndpoint(const QString& message);
    // `message`: why the model list could not be had.
    static MLXAudioServerStatus unreachable(const QString& message);
    // `message`: the pack lookup's failure.
    static MLXAudioServerStatus packUnavailable(const QString& message);
    // `expected`: the pinned repository; `loaded`: what the server listed.
    static MLXAudioServerStatus modelNotLoaded(const QString& expected, const QStringList& loaded);
    static MLXAudioServerStatus ready(const MLXAudioModelHandle& handle);
    static MLXAudioServerStatus disabled();

    Case statusCase() const { return m_case; }
    // The message, or the expected repository of modelNotLoaded.
    const QString& text() const { return m_text; }
    const QStringList& loaded() const { return m_loaded; }
    const std::optional<MLXAudioModelHandle>& handle() const { return m_handle; }

    // The short code used in usage events ("engine.endpoint", … "ok", "disabled").
    QString code() const;

    friend bool operator==(const MLXAudioServerStatus&, const MLXAudioServerStatus&) = default;

private:
    explicit MLXAudioServerStatus(Case statusCase) : m_case(statusCase) {}
    static MLXAudioServerStatus withText(Case statusCase, const QString& text);

    Case m_case;
    QString m_text;
    QStringList m_loaded;
    std::optional<MLXAudioModelHandle> m_handle;
};

} // namespace qm
