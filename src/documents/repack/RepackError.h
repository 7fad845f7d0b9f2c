// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm::DocumentRepacker {

// The repacker's one failure: the translation could not be written in the
// source's format. The job then writes the text as .txt and shows the
// description, which is untranslated by design.
class Error : public std::runtime_error {
public:
    static Error repackFailed(const QString& message) { return Error(message); }

    const QString& message() const { return m_message; }
    QString description() const { return QStringLiteral("Could not save in original format — ") + m_message; }

private:
    explicit Error(const QString& message)
        : std::runtime_error(("Could not save in original format — " + message).toStdString()), m_message(message)
    {
    }

    QString m_message;
};

} // namespace qm::DocumentRepacker
