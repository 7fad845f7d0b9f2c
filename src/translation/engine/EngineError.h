// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm::TranslationEngine {

// A failure of the translation engine. Its description is exactly `message`;
// `kind` decides how callers react (report, retry, split).
class EngineError : public std::runtime_error {
public:
    enum class Kind { permanent, transient, outputLimit, thinkingLeak, languageMismatch };

    EngineError(QString message, Kind kind)
        : std::runtime_error(message.toStdString())
        , m_message(std::move(message))
        , m_kind(kind)
    {
    }

    const QString& message() const { return m_message; }
    Kind kind() const { return m_kind; }

private:
    QString m_message;
    Kind m_kind;
};

} // namespace qm::TranslationEngine
