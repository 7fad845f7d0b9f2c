// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm::ResearchAnalysisEngine {

// The error of the staged analysis. `unknownEvidenceID` carries the rejected
// identifier text as the model wrote it; it is not part of the message.
class AnalysisError : public std::runtime_error {
public:
    enum class Case {
        unknownEvidenceID,
        invalidJSON,
        invalidSchema,
        insufficientEvidence,
        missingCitation,
        embeddedCitation,
        invalidSynthesisInput,
        oversizedDraft,
        synthesisNotConverging,
    };

    explicit AnalysisError(Case errorCase, QString identifier = {});

    Case errorCase() const { return m_case; }
    const QString& identifier() const { return m_identifier; }
    QString message() const;
    bool operator==(const AnalysisError& other) const;

private:
    Case m_case;
    QString m_identifier;
};

} // namespace qm::ResearchAnalysisEngine
