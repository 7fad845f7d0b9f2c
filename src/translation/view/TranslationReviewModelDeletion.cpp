// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/TranslationReviewModel.h"

#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "translation/jobs/TranslationJobController.h"

#include <QPointer>

// The review's deletion of the translated result it shows: when it may be
// asked for, its confirmation and its outcome.
namespace qm {

namespace {

// canDelete() guards both raising the confirmation and acting on it. Confirming hands a copy of
// the plan to the job controller and marks a deletion as running. The controller's callback lifts
// that mark, then either empties the translated side or sets an error, and publishes the result.
const char* const deletionFailure = "The translated result could not be deleted. Check the file and try again.";

} // namespace

bool TranslationReviewModel::canDelete() const
{
    return m_deletableResult && !m_isDirty && !isLoading() && !m_isDeletingResult && !m_retranslatingRow
           && !m_isSaving && !m_jobs.isRunning() && !m_jobs.isDeletingResults();
}

QString TranslationReviewModel::deleteHelp() const
{
    return localized(m_isDirty ? u"Save or cancel the edit first"_qs
                               : u"Only verified Quillmarsh results can be deleted here."_qs);
}

void TranslationReviewModel::setShowDeleteConfirm(bool show)
{
    QM_EXPECT_MAIN_THREAD();
    // Only showing is guarded; hiding goes through even when deletion is no longer allowed.
    if (show && !canDelete())
        return;
    if (show == m_showDeleteConfirm)
        return;
    m_showDeleteConfirm = show;
    emit changed();
}

void TranslationReviewModel::confirmDeletion()
{
    QM_EXPECT_MAIN_THREAD();
    m_showDeleteConfirm = false;
    // The state can change while the confirmation is up, for example when a job starts, so the
    // guard runs again. The signal is still needed because the flag was just lowered.
    if (!canDelete()) {
        emit changed();
        return;
    }
    // Set before the call, so canDelete() refuses a second deletion and holdsOpen() keeps the
    // sheet open meanwhile.
    m_isDeletingResult = true;
    publish();
    const TranslationResultDeletion::Plan plan = *m_deletableResult;
    // Becomes null if the model is destroyed before the callback runs.
    QPointer<TranslationReviewModel> self(this);
    m_jobs.deleteResult(plan, [self, plan](TranslationJobControl::Deletion deletion) {
        if (!self)
            return;
        self->m_isDeletingResult = false;
        if (deletion == TranslationJobControl::Deletion::deleted) {
            // Clears the side only while it still shows the file the plan names.
            if (self->m_translatedURL.toLocalFile() == plan.output) {
                self->m_translatedURL.clear();
                self->m_translatedFolder.reset();
                self->m_translatedParagraphs.clear();
                self->m_deletableResult.reset();
            }
        } else {
            self->setError(localized(deletionFailure));
        }
        self->publish();
    });
}

} // namespace qm
