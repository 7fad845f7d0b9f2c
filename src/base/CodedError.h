// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// A failure an area reports as a number of its own error domain and an
// English description: the code says to the caller what happened, the
// description is what the log keeps and a technical detail may show. Each
// area derives its own type, which names the domain and its codes.
class CodedError : public std::runtime_error {
public:
    CodedError(int code, const QString& description)
        : std::runtime_error(description.toStdString()), m_code(code), m_description(description)
    {
    }

    int code() const { return m_code; }
    QString description() const { return m_description; }

private:
    int m_code;
    QString m_description;
};

} // namespace qm
