// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchStatisticsFailure.h"

#include "core/Localization.h"

namespace qm::ResearchStatistics {

namespace {

// Describes why a count failed: each case maps to one fixed English sentence, which the exception
// hands to its base class and returns again through its accessors. The empty text at the end is
// reached only by a value outside the enumeration.
const char* messageOf(Failure::Case failureCase)
{
    switch (failureCase) {
    case Failure::Case::conflictingSource:
        return "Two versions of the same source differ. Please attach the intended version again.";
    case Failure::Case::missingSource:
        return "The source for this count is unavailable. Please attach it again.";
    case Failure::Case::invalidSection:
        return "Could not find the selected chapter or page in the source. Please clarify the scope.";
    case Failure::Case::invalidPlan:
        return "Could not determine what to count and where. Please clarify your request.";
    case Failure::Case::emptyTerm:
        return "Could not identify a word or phrase to count.";
    case Failure::Case::noSources:
        return "Attach the book or document you want to count in.";
    }
    return "";
}

} // namespace

// The base class receives the same sentence, so what() and message() agree.
Failure::Failure(Case failureCase, QUuid sourceID, qint64 sectionIndex)
    : std::runtime_error(messageOf(failureCase)), m_case(failureCase), m_sourceID(sourceID),
      m_sectionIndex(sectionIndex)
{
}

QString Failure::message() const
{
    return QString::fromUtf8(messageOf(m_case));
}

QString Failure::localizedDescription() const
{
    // The English sentence itself is what goes to localization, so rewording a case changes that
    // input too.
    return localizedFromDefaults(message());
}

// Source and section count as well as the case: the same error in two sections is two different
// failures.
bool Failure::operator==(const Failure& other) const
{
    return m_case == other.m_case && m_sourceID == other.m_sourceID && m_sectionIndex == other.m_sectionIndex;
}

} // namespace qm::ResearchStatistics
