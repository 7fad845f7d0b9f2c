// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

#include <stdexcept>

namespace qm::ResearchStatistics {

// Why a count could not be made; the message tells the user what to do.
class Failure : public std::runtime_error {
public:
    enum class Case { conflictingSource, missingSource, invalidSection, invalidPlan, emptyTerm, noSources };

    explicit Failure(Case failureCase, QUuid sourceID = {}, qint64 sectionIndex = 0);

    Case failureCase() const { return m_case; }
    const QUuid& sourceID() const { return m_sourceID; }
    qint64 sectionIndex() const { return m_sectionIndex; }
    // The English message of the case.
    QString message() const;
    // The message in the interface language.
    QString localizedDescription() const;
    bool operator==(const Failure& other) const;

private:
    Case m_case;
    QUuid m_sourceID;
    qint64 m_sectionIndex;
};

} // namespace qm::ResearchStatistics
