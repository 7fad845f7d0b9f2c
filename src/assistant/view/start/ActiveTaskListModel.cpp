// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActiveTaskListModel.h"

#include "ActiveTaskInputs.h"
#include "ActiveTasks.h"

#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/roles/TranslationJobControl.h"
#include "core/settings/SettingsKeys.h"
#include "models/ModelDownloadCenter.h"
#include "platform/UserDefaults.h"
#include "services/dictation/AssistantVoiceInputController.h"
#include "services/sources/ChannelBatchController.h"
#include "services/transcription/TranscriptionJobs.h"
#include "services/transcription/TranscriptionStatus.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

namespace qm {

namespace {

// Turns the providers' state into task rows and a row's stop control into a call on the matching
// provider. A provider signal, a change of the watched setting or a new interface language leads
// to refresh, which reads the inputs, derives the tasks, filters them by scope and passes them to
// replaceTasks. Stops go through cancel, which picks the provider by task id and then refreshes.
// Refusals are kept by task id, apart from the tasks, so they outlast a rebuild for as long as
// their task is listed.
QString stoppingText()
{
    return localized(QStringLiteral("Stopping…"));
}

// A stop the provider took says "Stopping…" at once; a provider that still
// runs with any other line has refused it, and that line is its reason.
std::optional<QString> refusalOf(bool stillRunning, const QString& note)
{
    // The note is compared as localized text, so a match needs the provider's note in the language
    // that localized() uses here.
    if (!stillRunning || note == stoppingText())
        return std::nullopt;
    return note.isEmpty() ? localized(QStringLiteral("This work could not be stopped.")) : note;
}

// Keeps the order of the tasks, so a position in this list is also the row number. replaceTasks
// and cancel both rely on that.
QList<QString> idsOf(const QList<ActiveTask>& tasks)
{
    QList<QString> ids;
    for (const ActiveTask& task : tasks)
        ids.append(task.id);
    return ids;
}

} // namespace

// m_defaults is taken from m_providers after the move, which works because m_providers is
// declared, and so initialised, first. The settings are required; the other providers may be null
// and are checked at each use.
ActiveTaskListModel::ActiveTaskListModel(ActiveTaskProviders providers, Scope scope, QObject* parent)
    : QAbstractListModel(parent)
    , m_providers(std::move(providers))
    , m_defaults(requiredCollaborator(m_providers.defaults, "ActiveTaskListModel", "settings"))
    , m_scope(scope)
{
    observeProviders();
    refresh();
}

ActiveTaskListModel::~ActiveTaskListModel() = default;

void ActiveTaskListModel::observeProviders()
{
    if (m_providers.downloads)
        connect(m_providers.downloads, &ModelDownloadCenter::itemsChanged, this, &ActiveTaskListModel::refresh);
    if (m_providers.transcription)
        connect(m_providers.transcription, &TranscriptionStatus::stateChanged, this, &ActiveTaskListModel::refresh);
    if (m_providers.translationJobs)
        connect(m_providers.translationJobs.get(), &TranslationJobControl::changed, this, &ActiveTaskListModel::refresh);
    if (m_providers.channelBatch)
        connect(m_providers.channelBatch, &ChannelBatchController::changed, this, &ActiveTaskListModel::refresh);
    if (m_providers.voice)
        connect(m_providers.voice, &AssistantVoiceInputController::changed, this, &ActiveTaskListModel::refresh);
    // The watch has this model as its parent and is deleted with it.
    connect(new SettingsWatch(m_defaults, {SettingsKeys::showModelNames.name()}, this), &SettingsWatch::changed, this,
            &ActiveTaskListModel::refresh);
    InterfaceLanguage::followChanges(this, [this] { refresh(); });
}

// A provider that is null leaves its part of the inputs at the defaults, which describe no running
// work.
ActiveTaskInputs ActiveTaskListModel::readInputs() const
{
    ActiveTaskInputs inputs;
    if (const ModelDownloadCenter* center = m_providers.downloads) {
        for (const ModelDownloadCenter::Item& item : center->items())
            inputs.downloads.append({item.id, item.displayName, item.category(), item.fraction, item.note,
                                     static_cast<bool>(item.cancel)});
    }
    if (const TranscriptionStatus* status = m_providers.transcription)
        inputs.transcription = {status->isBusy(), status->isRemoteDownloading(), status->lastSourceName(),
                                status->progressNote()};
    if (const TranslationJobControl* jobs = m_providers.translationJobs.get()) {
        const TranslationJobControl::State state = jobs->state();
        inputs.translation = {state.isRunning, jobs->totalUnits(), jobs->completedUnits(), jobs->currentItem(),
                              state.note};
    }
    if (const ChannelBatchController* batch = m_providers.channelBatch)
        inputs.batch = {batch->isRunning(), batch->channelName(), batch->totalCount(), batch->processedCount(),
                        batch->currentTitle()};
    if (const AssistantVoiceInputController* voice = m_providers.voice)
        inputs.voiceTranscribing = voice->state() == AssistantVoiceInputController::State::transcribing;
    inputs.showModelNames = SettingsKeys::showModelNames.read(m_defaults);
    return inputs;
}

void ActiveTaskListModel::refresh()
{
    QList<ActiveTask> tasks = activeTasks(readInputs());
    // Filtering comes before replaceTasks, so a download that starts or ends causes no reset in a
    // list that leaves downloads out.
    if (m_scope == Scope::withoutModelDownloads)
        tasks.removeIf([](const ActiveTask& task) { return isModelDownloadTask(task.id); });
    replaceTasks(std::move(tasks));
}

void ActiveTaskListModel::replaceTasks(QList<ActiveTask> tasks)
{
    // A task that ended takes its refusal with it.
    const QList<QString> ids = idsOf(tasks);
    // Runs before the rows change, so a later task that reuses an id such as "tl" doesn't show an
    // old refusal.
    m_refusals.removeIf([&](const auto& entry) { return !ids.contains(entry.key()); });
    // Same ids in the same order mean that only texts or progress changed. Reporting changed data
    // instead of a reset lets the view keep its delegates.
    if (ids == idsOf(m_tasks)) {
        m_tasks = std::move(tasks);
        // An empty list has no last row: its end index would be -1.
        if (!m_tasks.isEmpty())
            emit dataChanged(index(0), index(int(m_tasks.size()) - 1));
        return;
    }
    beginResetModel();
    m_tasks = std::move(tasks);
    endResetModel();
    // Sent after each reset, even when one task replaces another and the count stays the same.
    emit countChanged();
}

int ActiveTaskListModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent has to report 0, as Qt expects of a flat list.
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant ActiveTaskListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_tasks.size())
        return {};
    const ActiveTask& task = m_tasks.at(index.row());
    switch (role) {
    case TaskIdRole: return task.id;
    case BadgeRole: return task.badge;
    case TitleRole: return task.title;
    case SubtitleRole: return task.subtitle;
    // Tells unknown progress from a real 0, since FractionRole gives 0.0 in both cases.
    case HasFractionRole: return task.fraction.has_value();
    case FractionRole: return task.fraction.value_or(0.0);
    case PercentRole: return task.fraction ? percentText(*task.fraction) : QString();
    case CancellableRole: return task.cancellable;
    case CancelHelpRole: return formatPlaceholders(localized(QStringLiteral("Stop “%@”")), {task.title});
    case RefusalRole: return m_refusals.value(task.id);
    default: return {};
    }
}

QHash<int, QByteArray> ActiveTaskListModel::roleNames() const
{
    return {{TaskIdRole, "taskId"},         {BadgeRole, "badge"},           {TitleRole, "title"},
            {SubtitleRole, "subtitle"},     {HasFractionRole, "hasFraction"}, {FractionRole, "fraction"},
            {PercentRole, "percent"},       {CancellableRole, "cancellable"}, {CancelHelpRole, "cancelHelp"},
            {RefusalRole, "refusal"}};
}

void ActiveTaskListModel::cancel(const QString& taskId)
{
    const QList<QString> ids = idsOf(m_tasks);
    const qsizetype shown = ids.indexOf(taskId);
    // Checked against the rows held now, so a stop for a task that has since left the list, or
    // that can't be stopped, does nothing.
    if (shown < 0 || !m_tasks.at(shown).cancellable)
        return;
    // An earlier refusal goes first, because the stop methods only add one and don't clear it when
    // the provider accepts.
    m_refusals.remove(taskId);
    if (isModelDownloadTask(taskId) && m_providers.downloads)
        m_providers.downloads->cancel(taskId.mid(3));
    else if (taskId == u"tr")
        cancelTranscription();
    else if (taskId == u"tl")
        cancelTranslation();
    else if (taskId == u"batch")
        cancelBatch();
    // Comes after the stop has stored any refusal, so replaceTasks can drop it again if the task
    // is already gone.
    refresh();
    // The refusal, or its end, shows on the row that is still there.
    if (const qsizetype row = idsOf(m_tasks).indexOf(taskId); row >= 0)
        emit dataChanged(index(int(row)), index(int(row)), {RefusalRole});
}

// Records no refusal, unlike the translation and batch stops. A remote download and a local
// transcription are ended by different calls, so the status decides which one is made.
void ActiveTaskListModel::cancelTranscription()
{
    TranscriptionJobs* jobs = m_providers.transcriptionJobs;
    TranscriptionStatus* status = m_providers.transcription;
    if (!jobs || !status)
        return;
    if (status->isRemoteDownloading()) {
        // Ends the link's download child (its whole process group) and the
        // link run; the note follows even when the child had ended already.
        jobs->cancelRemote();
        status->setProgressNote(localized(QStringLiteral("Cancelling…")));
        return;
    }
    jobs->cancel();
}

void ActiveTaskListModel::cancelTranslation()
{
    TranslationJobControl* jobs = m_providers.translationJobs.get();
    if (!jobs)
        return;
    jobs->stop();
    // Read after stop(), since the running flag and note must show how the provider answered.
    const TranslationJobControl::State state = jobs->state();
    if (const auto refused = refusalOf(state.isRunning, state.note))
        m_refusals.insert(QStringLiteral("tl"), *refused);
}

void ActiveTaskListModel::cancelBatch()
{
    ChannelBatchController* batch = m_providers.channelBatch;
    if (!batch)
        return;
    batch->stop();
    // The batch note is passed through localized() first, so that refusalOf compares it with the
    // localized stopping text; the translation note is used as it comes.
    if (const auto refused = refusalOf(batch->isRunning(), localized(batch->note())))
        m_refusals.insert(QStringLiteral("batch"), *refused);
}

} // namespace qm
