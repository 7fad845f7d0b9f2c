// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/ModelDownloadController.h"

#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/PlaceholderFormat.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"
#include "models/LanguageModelPacks.h"
#include "models/adaptive/AdaptiveModelID.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "platform/UserDefaults.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/view/OfferedModelsModel.h"
#include "translation/view/TranslationModelPreparation.h"
#include "translation/view/TranslationModelPulls.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

#include <QPointer>

#include <cmath>

namespace qm {

namespace {

// Drives the model sheet from two sources: the selection held here and the state of the shared
// pull object, which is read afresh by each getter. Progress of a pull only passes on changed,
// while a new selection, the name setting or the interface language rebuilds the rows first.
// Whether model names are shown decides the wording of nearly all texts, so technical details stay
// hidden when the setting is off. The usual path is select, startDownload, then useSelectedModel
// once the pull has finished. This constant is the fallback handed over with a pull's error when
// its message is made.
const QString setupFallback =
    QStringLiteral("Setup could not finish. Check your connection and free disk space, then try again.");

// Zero stands for a model that has no pack, so callers can format the result without a check.
qint64 downloadBytes(BuiltinModel model)
{
    const LanguageModelPack* pack = BuiltinModels::pack(model);
    return pack ? qint64(pack->byteCount) : 0;
}

} // namespace

ModelDownloadController::ModelDownloadController(TranslationModelPulls& pulls, UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_pulls(pulls), m_defaults(defaults), m_models(new OfferedModelsModel(this))
{
    // A pull under way is shown as it is; otherwise the stored model is selected.
    const TranslationModelPulls::State& state = m_pulls.state();
    // The optional model is tested before it is read; a pull that names no model falls back to the
    // stored setting.
    m_selected = state.isPulling && state.model ? *state.model
                                                : BuiltinModels::resolve(SettingsKeys::builtinLLMModelRaw.read(m_defaults));
    // The rows do not depend on the pull's progress, so they are not rebuilt on each of its steps.
    connect(&m_pulls, &TranslationModelPulls::changed, this, &ModelDownloadController::changed);
    connect(new SettingsWatch(m_defaults, {SettingsKeys::showModelNames.name()}, this), &SettingsWatch::changed, this,
            &ModelDownloadController::refreshRows);
    InterfaceLanguage::followChanges(this, &ModelDownloadController::refreshRows);
    refreshRows();
}

void ModelDownloadController::refreshRows()
{
    QList<OfferedModelsModel::Row> rows;
    for (const BuiltinModel model : BuiltinModels::allCases()) {
        // A model that is not admitted gets no row. If it is the selected one, no row is marked,
        // but m_selected, and with it the size text and the download, still refers to it.
        if (m_pulls.preparation().admission(model).isAllowed)
            rows.append({BuiltinModels::id(model), rowTitle(model), rowText(model), model == m_selected});
    }
    m_models->setRows(rows);
    emit changed();
}

bool ModelDownloadController::namesShown() const
{
    return SettingsKeys::showModelNames.read(m_defaults);
}

QString ModelDownloadController::rowTitle(BuiltinModel model) const
{
    if (namesShown())
        return BuiltinModels::displayName(model);
    // Passing the id through resolve gives the form that the catalog's preferenceValue is compared
    // with. The first language model entry that matches supplies the title; with no match the
    // general "Local AI" is used.
    const QString id = BuiltinModels::id(BuiltinModels::resolve(BuiltinModels::id(model)));
    for (const AdaptiveModelSpec& spec : AdaptiveModelSpec::catalog()) {
        // The qm:: is needed: inside this class a plain subtitle would find the member function,
        // which takes no arguments.
        if (spec.role == AdaptiveModelRole::languageModel && spec.preferenceValue == id)
            return qm::subtitle(spec.id);
    }
    return localized(u"Local AI"_qs);
}

QString ModelDownloadController::rowText(BuiltinModel model) const
{
    const LanguageModelPack* pack = BuiltinModels::pack(model);
    if (namesShown())
        return pack ? pack->repository : QString();
    // With names hidden the repository is never shown, only the size, which counts as zero bytes
    // when there is no pack.
    return formatPlaceholders(localized(u"Local download · %@"_qs), {localizedDataSize(downloadBytes(model))});
}

bool ModelDownloadController::isPulling() const
{
    return m_pulls.state().isPulling;
}

bool ModelDownloadController::finished() const
{
    return m_pulls.state().finished;
}

bool ModelDownloadController::hasError() const
{
    return m_pulls.state().error.has_value();
}

double ModelDownloadController::fraction() const
{
    return m_pulls.state().fraction;
}

bool ModelDownloadController::showStatusCard() const
{
    return isPulling() || finished() || hasError();
}

QString ModelDownloadController::statusLine() const
{
    const QString text = localized(m_pulls.state().status);
    // The check runs on the localized text, the one the user would see, and replaces it whole
    // rather than cutting parts out.
    if (!namesShown() && containsTechnicalDetail(text))
        return localized(u"Downloading and verifying local files"_qs);
    return text;
}

QString ModelDownloadController::percentText() const
{
    const double value = fraction();
    // A negative fraction gives no percentage at all. Rounding down keeps 100% from showing early:
    // 0.996 becomes 99.6 and is shown as 99%.
    return value >= 0 ? QString::number(int(std::floor(value * 100))) + u'%' : QString();
}

QString ModelDownloadController::errorText() const
{
    const std::optional<CausedFailure>& error = m_pulls.state().error;
    return error ? userFacingErrorMessage(*error, setupFallback) : QString();
}

QString ModelDownloadController::subtitle() const
{
    return localized(namesShown() ? u"Quillmarsh downloads a verified model and runs it directly inside the app — no terminal or helper application required."_qs
                                  : u"Quillmarsh installs the selected local AI itself. No Terminal, helper application or local server is required."_qs);
}

QString ModelDownloadController::sizeText() const
{
    return localizedDataSize(downloadBytes(m_selected));
}

QString ModelDownloadController::primaryTitle() const
{
    // A finished pull is tested first, so the title offers to use the model rather than to
    // download it again.
    if (finished())
        return localized(namesShown() ? u"Use this model now"_qs : u"Use selected quality"_qs);
    return localized(isPulling() ? u"Downloading…"_qs : u"Download and use"_qs);
}

QString ModelDownloadController::selectedId() const
{
    return BuiltinModels::id(m_selected);
}

void ModelDownloadController::select(const QString& modelId)
{
    const std::optional<BuiltinModel> model = BuiltinModels::fromRawValue(modelId);
    // An unknown id or the model already selected changes nothing and emits no signal.
    if (!model || *model == m_selected)
        return;
    m_selected = *model;
    refreshRows();
}

void ModelDownloadController::startDownload()
{
    m_pulls.pull(m_selected);
}

void ModelDownloadController::cancelDownload()
{
    m_pulls.cancel();
}

void ModelDownloadController::useSelectedModel()
{
    TranslationJobController& jobs = m_pulls.jobs();
    jobs.useBuiltInModel(BuiltinModels::id(m_selected));
    // The callback may run after the sheet has closed, so it captures the job controller and not
    // this object. The QPointer turns null if the job controller is destroyed first, and the
    // warm-up is then skipped.
    jobs.refreshAvailableModels([controller = QPointer<TranslationJobController>(&jobs)] {
        if (controller)
            controller->prewarm(1);
    });
    emit closeRequested();
}

void ModelDownloadController::close()
{
    emit closeRequested();
}

} // namespace qm
