// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalWorkerID.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

namespace qm {

// The resource coordinator's errors. Every case but insufficientBudget carries
// the worker concerned; insufficientBudget carries what the request needs and
// what the budget has left. The user message names no worker and no amount.
class LocalResourceCoordinatorError : public std::exception {
public:
    enum class Case {
        unknownWorker,
        workerAlreadyResident,
        workerAlreadyLoading,
        workerNotResident,
        workerInUse,
        invalidLoadLease,
        externalWorkerCannotBeLoaded,
        insufficientBudget,
    };

    struct Shortfall {
        std::uint64_t requiredUnifiedBytes = 0;
        std::uint64_t availableUnifiedBytes = 0;
        std::uint64_t requiredMetalBytes = 0;
        std::uint64_t availableMetalBytes = 0;
        friend bool operator==(const Shortfall&, const Shortfall&) = default;
    };

    static LocalResourceCoordinatorError unknownWorker(LocalWorkerID id) { return {Case::unknownWorker, std::move(id)}; }
    static LocalResourceCoordinatorError workerAlreadyResident(LocalWorkerID id) { return {Case::workerAlreadyResident, std::move(id)}; }
    static LocalResourceCoordinatorError workerAlreadyLoading(LocalWorkerID id) { return {Case::workerAlreadyLoading, std::move(id)}; }
    static LocalResourceCoordinatorError workerNotResident(LocalWorkerID id) { return {Case::workerNotResident, std::move(id)}; }
    static LocalResourceCoordinatorError workerInUse(LocalWorkerID id) { return {Case::workerInUse, std::move(id)}; }
    static LocalResourceCoordinatorError invalidLoadLease(LocalWorkerID id) { return {Case::invalidLoadLease, std::move(id)}; }
    static LocalResourceCoordinatorError externalWorkerCannotBeLoaded(LocalWorkerID id) { return {Case::externalWorkerCannotBeLoaded, std::move(id)}; }
    static LocalResourceCoordinatorError insufficientBudget(Shortfall shortfall);

    Case errorCase() const { return m_case; }
    // Empty for insufficientBudget.
    const LocalWorkerID& workerID() const { return m_workerID; }
    // Zero amounts for every case but insufficientBudget.
    const Shortfall& shortfall() const { return m_shortfall; }

    // The English message, looked up in the interface language read from the
    // stored settings; usable on any thread.
    QString userMessage() const;
    // The English message, for logs.
    static QString englishMessage(Case errorCase);
    const char* what() const noexcept override;

    friend bool operator==(const LocalResourceCoordinatorError& a, const LocalResourceCoordinatorError& b)
    {
        return a.m_case == b.m_case && a.m_workerID == b.m_workerID && a.m_shortfall == b.m_shortfall;
    }

private:
    LocalResourceCoordinatorError(Case errorCase, LocalWorkerID id);

    Case m_case;
    LocalWorkerID m_workerID;
    Shortfall m_shortfall;
    std::string m_what;
};

} // namespace qm
