// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantCitationPresentation.h"
#include "CitationStoredCopyLookup.h"

#include <QObject>

#include <vector>

namespace qm {

class WorkPool;

// Looks at the files of a strip's document citations on the threads of the
// pool its host gives and keeps what it found, by citation id. A result is
// kept only when it belongs to the latest look, so one for a citation the
// strip no longer shows is dropped. Main thread.
class AssistantCitationFileChecks : public QObject {
    Q_OBJECT
public:
    explicit AssistantCitationFileChecks(CitationStoredCopyLookup storedCopy = {}, QObject* parent = nullptr);

    // Where the files are looked at; it outlives this object. None: no file
    // is looked at and those citations stay pending until a pool is given.
    void setWork(WorkPool* work) { m_work = work; }

    // Looks anew at every citation that has a file. Findings of citations no
    // longer listed are forgotten; the others stay until their new result.
    void check(const std::vector<AssistantRAGCitation>& citations);
    const CitedFileVerdicts& verdicts() const { return m_verdicts; }
    // Looks still running.
    int pending() const { return m_pending; }

signals:
    void verdictsChanged();

private:
    void lookAt(const AssistantRAGCitation& citation, const std::optional<QString>& storedCopy, quint64 generation);
    void apply(const QString& citationID, const CitedFileVerdict& verdict, quint64 generation);

    CitationStoredCopyLookup m_storedCopy;
    WorkPool* m_work = nullptr;
    CitedFileVerdicts m_verdicts;
    quint64 m_generation = 0;
    int m_pending = 0;
};

} // namespace qm
