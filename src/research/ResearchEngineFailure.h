// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm::ResearchEngine {

// The error of chunk checks, quotation parsing, passage selection and counting.
// The first three cases carry the 0-based position of the offending item of
// the model's reply; their messages number it from 1.
class Failure : public std::runtime_error {
public:
    enum class Case { invalidEvidence, quoteNotFound, ambiguousQuote, emptyTerm, invalidResponse, invalidChunk };

    explicit Failure(Case failureCase, qint64 position = 0);

    Case failureCase() const { return m_case; }
    qint64 position() const { return m_position; }
    // The English message, as the Part words it.
    QString message() const;
    bool operator==(const Failure& other) const;

private:
    Case m_case;
    qint64 m_position;
};

} // namespace qm::ResearchEngine
