// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalResourceCoordinatorError.h"

#include "core/Localization.h"

namespace qm {

namespace {

// Turns an error case into text a person can read. The cases share three English messages, and
// englishMessage() makes the choice; the constructor uses it for the log text and userMessage()
// passes the same English through localization on each call, so a later language change affects
// userMessage() but not what().
const char* const couldNotStart =
    "The local capability could not start. Retry or reopen Quillmarsh. Your files have not been changed.";
const char* const busy = "This local capability is busy. Wait for the current task to finish, then retry.";
const char* const notEnoughMemory =
    "There is not enough available memory for this quality level right now. Close memory-heavy apps or choose "
    "a smaller local AI in Settings, then retry. Your installed files are intact; no download is needed.";

} // namespace

// The English text is converted and stored here because what() is noexcept and hands out a bare
// pointer, which stays valid only as long as this object's string does.
LocalResourceCoordinatorError::LocalResourceCoordinatorError(Case errorCase, LocalWorkerID id)
    : m_case(errorCase), m_workerID(std::move(id)), m_what(englishMessage(errorCase).toStdString())
{
}

LocalResourceCoordinatorError LocalResourceCoordinatorError::insufficientBudget(Shortfall shortfall)
{
    LocalResourceCoordinatorError error(Case::insufficientBudget, LocalWorkerID());
    error.m_shortfall = shortfall;
    return error;
}

QString LocalResourceCoordinatorError::englishMessage(Case errorCase)
{
    switch (errorCase) {
    case Case::workerAlreadyLoading:
    case Case::workerInUse:
        return QString::fromUtf8(busy);
    case Case::insufficientBudget:
        return QString::fromUtf8(notEnoughMemory);
    case Case::unknownWorker:
    case Case::workerAlreadyResident:
    case Case::workerNotResident:
    case Case::invalidLoadLease:
    case Case::externalWorkerCannotBeLoaded:
        break;
    }
    // Reached by the cases that break out above, and also by a value outside the enumerators.
    return QString::fromUtf8(couldNotStart);
}

QString LocalResourceCoordinatorError::userMessage() const
{
    return localizedFromDefaults(englishMessage(m_case));
}

const char* LocalResourceCoordinatorError::what() const noexcept
{
    return m_what.c_str();
}

} // namespace qm
