// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchEngineFailure.h"

namespace qm::ResearchEngine {

namespace {

QString messageOf(Failure::Case failureCase, qint64 position)
{
    const QString number = QString::number(position + 1);
    switch (failureCase) {
    case Failure::Case::invalidEvidence:
        return "Finding " + number + " has an invalid quotation or explanation. This section remains unprocessed.";
    case Failure::Case::quoteNotFound:
        return "Quotation " + number + " could not be verified exactly in the source. This section remains unprocessed.";
    case Failure::Case::ambiguousQuote:
        return "Quotation " + number
               + " occurs more than once; the model must identify its occurrence. This section remains unprocessed.";
    case Failure::Case::emptyTerm:
        return QStringLiteral("Enter a word or phrase containing letters or numbers.");
    case Failure::Case::invalidResponse:
        return QStringLiteral(
            "The model did not return the required evidence JSON. This section remains unprocessed and can be retried.");
    case Failure::Case::invalidChunk:
        return QStringLiteral("The section does not match its immutable source text.");
    }
    return {};
}

bool hasPosition(Failure::Case failureCase)
{
    return failureCase == Failure::Case::invalidEvidence || failureCase == Failure::Case::quoteNotFound
           || failureCase == Failure::Case::ambiguousQuote;
}

} // namespace

Failure::Failure(Case failureCase, qint64 position)
    : std::runtime_error(messageOf(failureCase, position).toStdString()), m_case(failureCase),
      m_position(hasPosition(failureCase) ? position : 0)
{
}

QString Failure::message() const
{
    return messageOf(m_case, m_position);
}

bool Failure::operator==(const Failure& other) const
{
    return m_case == other.m_case && m_position == other.m_position;
}

} // namespace qm::ResearchEngine
