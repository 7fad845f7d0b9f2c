// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/server/QwenSpeechSidecarError.h"
#include "speech/server/QwenSpeechSidecarOwnership.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// The published state of the local speech server, as the models pane and the
// status lines show it. A plain value: equal when case and payload are equal.
class QwenSpeechSidecarState {
public:
    enum class Case { idle, disabled, notRequested, starting, loading, ready, failed };

    static QwenSpeechSidecarState idle() { return QwenSpeechSidecarState(Case::idle); }
    static QwenSpeechSidecarState disabled() { return QwenSpeechSidecarState(Case::disabled); }
    static QwenSpeechSidecarState notRequested() { return QwenSpeechSidecarState(Case::notRequested); }
    static QwenSpeechSidecarState starting() { return QwenSpeechSidecarState(Case::starting); }
    // `repository` is the pack being loaded; it is not part of the message.
    static QwenSpeechSidecarState loading(const QString& repository);
    // `modelIDs` are the selected packs' model identifiers, in pack order.
    static QwenSpeechSidecarState ready(QwenSpeechSidecarOwnership ownership, const QStringList& modelIDs);
    static QwenSpeechSidecarState failed(const QwenSpeechSidecarError& error);

    Case stateCase() const { return m_case; }
    const QString& loadingRepository() const { return m_repository; }
    QwenSpeechSidecarOwnership ownership() const { return m_ownership; }
    const QStringList& modelIDs() const { return m_modelIDs; }
    const std::optional<QwenSpeechSidecarError>& error() const { return m_error; }

    // The line the interface shows: looked up in the interface language, except
    // a failure, whose line is the error's own description. Any thread.
    QString message() const;

    friend bool operator==(const QwenSpeechSidecarState& a, const QwenSpeechSidecarState& b);

private:
    explicit QwenSpeechSidecarState(Case stateCase) : m_case(stateCase) {}

    Case m_case;
    QString m_repository;
    QwenSpeechSidecarOwnership m_ownership = QwenSpeechSidecarOwnership::external;
    QStringList m_modelIDs;
    std::optional<QwenSpeechSidecarError> m_error;
};

} // namespace qm
