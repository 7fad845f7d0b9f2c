// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/TranslationModelPulls.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "llm/Admission.h"
#include "llm/CarriedFailureCause.h"
#include "models/ModelDownloadCenter.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/view/TranslationModelPreparation.h"

#include <QPointer>

namespace qm {

namespace {

// Runs model pulls one after another and keeps m_state in step with the pull last asked for. A
// request starts at once through begin(), or waits in m_queued while a cancelled pull is still
// ending. Progress and the outcome come back through callbacks that carry their own Pull, and
// comparing that pointer with m_current and m_ending tells a live result from a stale one. A
// success is written to the settings and handed to the job controller.
QString describe(const std::exception_ptr& error)
{
    try {
        // The pointer must hold an exception, since rethrowing a null one is undefined; end()
        // calls this only after testing the error.
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return u"unknown error"_qs;
    }
}

} // namespace

// Shared by m_current or m_ending and the callbacks of one pull, so its address identifies the
// pull even when the same model is pulled twice.
struct TranslationModelPulls::Pull {
    BuiltinModel model;
    std::stop_source stop;
};

TranslationModelPulls::TranslationModelPulls(TranslationModelPreparation& preparation, TranslationJobController& jobs,
                                             UserDefaults& defaults, ModelDownloadCenter* downloads, QObject* parent)
    : QObject(parent), m_preparation(preparation), m_jobs(jobs), m_defaults(defaults), m_downloads(downloads)
{
}

QString TranslationModelPulls::downloadId() const
{
    return u"local-ai.translation-model"_qs;
}

void TranslationModelPulls::pull(BuiltinModel model)
{
    if (m_state.isPulling)
        return;
    const Admission admission = m_preparation.admission(model);
    if (!admission.isAllowed) {
        m_state.model = model;
        m_state.error = CausedFailure{admission.message, std::nullopt};
        emit changed();
        return;
    }
    // Replaces the whole state, so an earlier error or finished flag does not show beside the new
    // pull. The fraction stays -1 until success sets it to 1, as progress arrives as text.
    m_state = {model, true, localized(u"Preparing download…"_qs), -1, std::nullopt, false};
    if (m_ending)
        m_queued = model; // starts once the cancelled pull has ended
    else
        begin(model);
    emit changed();
}

void TranslationModelPulls::begin(BuiltinModel model)
{
    // Set before prepare() is called, so that a callback finds its pull already current.
    auto pull = std::make_shared<Pull>(Pull{model, {}});
    m_current = pull;
    if (m_downloads) {
        ModelDownloadCenter::Item item;
        item.id = downloadId();
        item.displayName = BuiltinModels::displayName(model);
        item.note = m_state.status;
        QPointer<TranslationModelPulls> self(this);
        // The download centre may hold this action longer than this object lives, hence the
        // guarded pointer.
        item.cancel = [self] {
            if (self)
                self->cancel();
        };
        m_downloads->start(item);
    }
    QPointer<TranslationModelPulls> self(this);
    m_preparation.prepare(
        model,
        [self, pull](const QString& text) {
            // Runs on the engine's worker: the pointer is read only on the
            // main thread, where the pulls object may have gone meanwhile.
            postToMainThread([self, pull, text] {
                if (self)
                    self->reportProgress(pull, text);
            });
        },
        pull->stop.get_token(),
        [self, pull](std::exception_ptr error) {
            if (self)
                self->end(pull, error);
        });
}

void TranslationModelPulls::reportProgress(const std::shared_ptr<Pull>& pull, const QString& text)
{
    // Text posted by the worker before a cancel can arrive after it; dropping it keeps it from
    // overwriting the state of a newer pull.
    if (pull != m_current)
        return;
    m_state.status = text;
    if (m_downloads)
        m_downloads->update(downloadId(), std::nullopt, text);
    emit changed();
}

void TranslationModelPulls::cancel()
{
    if (!m_state.isPulling)
        return;
    m_queued.reset();
    if (m_current) {
        m_current->stop.request_stop();
        // The pull moves to m_ending instead of being dropped, so a new request waits for its end.
        // If only a queued pull was waiting, m_current is null and the earlier m_ending stays.
        m_ending = std::exchange(m_current, nullptr);
    }
    m_state.isPulling = false;
    if (m_downloads)
        m_downloads->removeAll(downloadId());
    emit changed();
}

void TranslationModelPulls::end(const std::shared_ptr<Pull>& pull, const std::exception_ptr& error)
{
    // The outcome of a cancelled pull is ignored, even a success. For example, cancel A, then ask
    // for B: B waits in m_queued, and A's end starts it here.
    if (pull == m_ending) {
        m_ending.reset();
        if (const std::optional<BuiltinModel> next = std::exchange(m_queued, std::nullopt))
            begin(*next);
        return;
    }
    if (pull != m_current)
        return;
    m_current.reset();
    if (m_downloads)
        m_downloads->removeAll(downloadId());
    if (!error) {
        m_state.status = localized(u"Ready"_qs);
        m_state.fraction = 1;
        // A cancellation reported without cancel() having been called matches neither branch: it
        // ends the pull without an error and without finishing.
        m_state.finished = true;
    } else if (!isCancellation(error)) {
        const QString words = describe(error);
        m_state.error = CausedFailure{words, carriedFailureCause(error, words)};
    }
    // Cleared before the model is applied, so whoever reads the state during that step sees the
    // pull as over.
    m_state.isPulling = false;
    if (!error)
        applyModel(pull->model);
    emit changed();
}

// The prepared model becomes the built-in language model and the one the
// translation jobs use, even when the sheet that started it has closed.
void TranslationModelPulls::applyModel(BuiltinModel model)
{
    const QString id = BuiltinModels::id(BuiltinModels::resolve(BuiltinModels::id(model)));
    SettingsKeys::askEngineRaw.write(m_defaults, u"builtin"_qs);
    SettingsKeys::builtinLLMModelRaw.write(m_defaults, id);
    m_jobs.useBuiltInModel(id);
    m_jobs.refreshAvailableModels({});
}

} // namespace qm
