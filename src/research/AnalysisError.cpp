// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/AnalysisError.h"

namespace qm::ResearchAnalysisEngine {

namespace {

const char* messageOf(AnalysisError::Case errorCase)
{
    using Case = AnalysisError::Case;
    switch (errorCase) {
    case Case::unknownEvidenceID:
        return "The analysis cited evidence outside the supplied selection. The response was not saved.";
    case Case::invalidJSON: return "The analysis did not return valid JSON. Try the analysis again.";
    case Case::invalidSchema: return "The analysis response did not match the required claim and evidence format.";
    case Case::insufficientEvidence: return "The analysis found insufficient evidence for a supported interpretation.";
    case Case::missingCitation: return "An analysis claim had no evidence reference. The response was not saved.";
    case Case::embeddedCitation:
        return "The analysis inserted a citation inside its text instead of using verified evidence references.";
    case Case::invalidSynthesisInput:
        return "The combined analysis received an empty draft or an invalid size budget. The individual analyses "
               "remain available.";
    case Case::oversizedDraft:
        return "An analysis draft is too long to combine safely. The individual analyses remain available; retry with "
               "a narrower question.";
    case Case::synthesisNotConverging:
        return "The model did not make the combined analysis shorter. The individual analyses remain available; retry "
               "with a narrower question.";
    }
    return "";
}

} // namespace

AnalysisError::AnalysisError(Case errorCase, QString identifier)
    : std::runtime_error(messageOf(errorCase)), m_case(errorCase),
      m_identifier(errorCase == Case::unknownEvidenceID ? std::move(identifier) : QString())
{
}

QString AnalysisError::message() const
{
    return QString::fromUtf8(messageOf(m_case));
}

bool AnalysisError::operator==(const AnalysisError& other) const
{
    return m_case == other.m_case && m_identifier == other.m_identifier;
}

} // namespace qm::ResearchAnalysisEngine
