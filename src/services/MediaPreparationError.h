// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// Why local media could not be made readable: a sentence for the user, shown
// unchanged (`MediaInputPreparer::PreparationError`).
class MediaPreparationError : public std::runtime_error {
public:
    explicit MediaPreparationError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }
    QString localizedDescription() const { return m_message; }

private:
    QString m_message;
};

} // namespace qm
