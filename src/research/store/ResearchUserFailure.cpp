// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/store/ResearchUserFailure.h"

#include "llm/CarriedFailureCause.h"
#include "research/ResearchEngineFailure.h"
#include "research/ResearchFailure.h"
#include "research/ResearchMorphology.h"
#include "research/repository/ResearchStorageError.h"
#include "research/store/ResearchStore.h"

namespace qm {

// The message is made first and is the same on each path; only the cause depends on the type of
// the error. Rethrowing is how that type is found.
CausedFailure researchUserFailure(const std::exception_ptr& error)
{
    const QString message = ResearchStore::userMessage(error);
    // Tested before the rethrow, because std::rethrow_exception must not be given a null pointer.
    if (!error)
        return {message, std::nullopt};
    try {
        std::rethrow_exception(error);
    } catch (const ResearchFailure& failure) {
        return {message, failure.failureCause()};
    } catch (const ResearchEngine::Failure&) {
    } catch (const ResearchStorageError&) {
    } catch (const ResearchMorphology::Failure&) {
    } catch (...) {
        // An engine's or a library's error: the cause it carries, or the one
        // its words name.
        return {message, carriedFailureCause(error, message)};
    }
    // The empty handlers above lead here: these research errors have a message but no cause. They
    // must stand before the catch-all, which would otherwise look for one.
    return {message, std::nullopt};
}

void setResearchFailure(ResearchStore& store, const std::exception_ptr& error)
{
    const CausedFailure failure = researchUserFailure(error);
    store.setErrorMessage(failure.message, failure.cause);
}

} // namespace qm
