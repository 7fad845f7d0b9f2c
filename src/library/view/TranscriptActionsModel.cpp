// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/TranscriptActionsModel.h"

#include "base/MainThread.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/roles/NullSpeechSynthesizerControl.h"
#include "library/HistoryStore.h"
#include "library/export/ExportFailureText.h"
#include "library/view/HistoryDetailViewModel.h"
#include "library/view/NullTranscriptFileReveal.h"
#include "ui/InterfaceLanguage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace qm {

namespace {

QString text(const char16_t* key)
{
    return localized(QString::fromUtf16(key));
}

template <typename Role, typename Null>
std::unique_ptr<Role> nullUnless(Role* given)
{
    return given ? nullptr : std::make_unique<Null>();
}

} // namespace

TranscriptActionsModel::TranscriptActionsModel(HistoryDetailViewModel& detail,
                                               const HistoryDetailEnvironment& environment, QObject* parent)
    : QObject(parent), m_detail(detail), m_environment(environment),
      m_nullReadAloud(nullUnless<SpeechSynthesizerControl, NullSpeechSynthesizerControl>(environment.readAloud)),
      m_nullFiles(nullUnless<TranscriptFileReveal, NullTranscriptFileReveal>(environment.transcriptFiles)),
      m_readAloud(environment.readAloud ? *environment.readAloud : *m_nullReadAloud),
      m_files(environment.transcriptFiles ? *environment.transcriptFiles : *m_nullFiles),
      m_exporter(environment.saveDialog ? *environment.saveDialog : static_cast<ExportSaveDialog&>(m_fileDialog)),
      m_translation(detail, environment.translation)
{
    m_fileCheck.setMaxThreadCount(1);
    connect(&m_detail, &HistoryDetailViewModel::itemChanged, this, &TranscriptActionsModel::itemChanged);
    connect(&m_detail, &HistoryDetailViewModel::isEditingChanged, this, [this] {
        // Saving an edit rewrites the readable file; ask again when the mode ends.
        if (!isEditing())
            refreshReadableFile();
        emit changed();
    });
    connect(&m_readAloud, &SpeechSynthesizerControl::changed, this, &TranscriptActionsModel::changed);
    connect(&m_exporter, &TranscriptExporter::runningChanged, this, &TranscriptActionsModel::changed);
    connect(&m_exporter, &TranscriptExporter::failed, this, &TranscriptActionsModel::showExportFailure);
    InterfaceLanguage::followChanges(this, [this] {
        emit changed();
        emit exportFailureChanged();
    });
    itemChanged();
}

TranscriptActionsModel::~TranscriptActionsModel()
{
    m_fileCheck.waitForDone();
}

bool TranscriptActionsModel::hasItem() const
{
    return m_detail.item().has_value();
}

bool TranscriptActionsModel::isEditing() const
{
    return m_detail.isEditing();
}

QString TranscriptActionsModel::copyTooltip() const
{
    return isEditing() ? text(u"Save or cancel the edit first") : text(u"Copy the transcript text");
}

QString TranscriptActionsModel::editTooltip() const
{
    const bool hasSegments = hasItem() && !m_detail.item()->segments.empty();
    return hasSegments ? text(u"Edit text and timing in the subtitle editor") : text(u"Edit the text");
}

bool TranscriptActionsModel::dubShown() const
{
    return hasItem() && m_detail.item()->audioPath.has_value();
}

bool TranscriptActionsModel::isSpeaking() const
{
    return m_readAloud.state().isSpeaking;
}

QString TranscriptActionsModel::readAloudTitle() const
{
    return isSpeaking() ? text(u"Stop") : text(u"Read aloud");
}

QString TranscriptActionsModel::readAloudSymbol() const
{
    return isSpeaking() ? QStringLiteral("stop.fill") : QStringLiteral("speaker.wave.2");
}

QString TranscriptActionsModel::meetingBriefTooltip() const
{
    return tooShortForBrief() ? text(u"Needs a longer transcript")
                              : text(u"Summarize this transcript into a meeting brief");
}

QString TranscriptActionsModel::deleteTooltip() const
{
    return isEditing() ? text(u"Save or cancel the edit first") : text(u"Delete this transcript (Undo available)");
}

QString TranscriptActionsModel::exportFailureTitle() const
{
    return m_exportFailure ? qm::exportFailureTitle() : QString();
}

QString TranscriptActionsModel::exportFailureText() const
{
    return m_exportFailure ? qm::exportFailureText(m_exportFailure->fileName, m_exportFailure->reason) : QString();
}

void TranscriptActionsModel::copyTranscript()
{
    if (!actionsEnabled())
        return;
    QGuiApplication::clipboard()->setText(m_detail.item()->text);
}

void TranscriptActionsModel::beginEdit()
{
    if (hasItem() && !isEditing())
        m_detail.beginEditing();
}

void TranscriptActionsModel::saveEdit()
{
    if (isEditing())
        m_detail.saveEdit();
}

void TranscriptActionsModel::cancelEdit()
{
    if (isEditing())
        m_detail.cancelEdit();
}

void TranscriptActionsModel::startDubbing()
{
    if (actionsEnabled() && dubShown())
        emit dubbingRequested();
}

void TranscriptActionsModel::toggleReadAloud()
{
    if (!actionsEnabled())
        return;
    if (isSpeaking())
        m_readAloud.stop();
    else
        m_readAloud.speak(m_detail.item()->text, m_detail.item()->language);
}

void TranscriptActionsModel::startMeetingBrief()
{
    if (meetingBriefEnabled())
        emit meetingBriefRequested();
}

void TranscriptActionsModel::exportAs(int row)
{
    if (!actionsEnabled() || row < 0 || size_t(row) >= allTranscriptExportFormats.size())
        return;
    m_exporter.start(*m_detail.item(), allTranscriptExportFormats.at(size_t(row)));
}

void TranscriptActionsModel::revealTranscript()
{
    if (actionsEnabled() && revealShown())
        m_files.reveal(*m_detail.item());
}

void TranscriptActionsModel::deleteItem()
{
    if (!actionsEnabled() || m_environment.history == nullptr)
        return;
    const HistoryItem& item = *m_detail.item();
    const QString label = formatPlaceholders(text(u"Deleted “%@”"), {item.sourceName});
    // A refusal is published by the store (its save error), which the window shows.
    m_environment.history->deleteItems({item.id}, label);
}

void TranscriptActionsModel::dismissExportFailure()
{
    if (!m_exportFailure)
        return;
    m_exportFailure.reset();
    emit exportFailureChanged();
}

void TranscriptActionsModel::refreshReadableFile()
{
    const quint64 generation = ++m_fileCheckGeneration;
    if (!hasItem())
        return;
    m_fileCheck.start([self = QPointer(this), &files = m_files, item = *m_detail.item(), generation] {
        const bool exists = files.hasReadableFile(item);
        postToMainThread([self, exists, generation] {
            // A later item or a later question wins over this answer.
            if (!self || generation != self->m_fileCheckGeneration || self->m_hasReadableFile == exists)
                return;
            self->m_hasReadableFile = exists;
            emit self->changed();
        });
    });
}

bool TranscriptActionsModel::tooShortForBrief() const
{
    return m_detail.transcriptTooShort();
}

void TranscriptActionsModel::itemChanged()
{
    m_exportFormats.setItem(m_detail.item());
    // Until the new item's file is found, nothing is offered for it.
    m_hasReadableFile = false;
    refreshReadableFile();
    emit changed();
}

void TranscriptActionsModel::showExportFailure(const QString& fileName, const CausedFailure& reason)
{
    m_exportFailure = ExportFailure{fileName, reason};
    emit exportFailureChanged();
}

} // namespace qm
