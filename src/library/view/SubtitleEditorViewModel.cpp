// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/SubtitleEditorViewModel.h"

#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/types/DefaultTranslationTarget.h"
#include "core/PlaceholderFormat.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/NullTranslationJobControl.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/TranslationLanguage.h"
#include "library/HistoryStore.h"
#include "library/SubtitleEditing.h"
#include "library/export/ExportFailureText.h"
#include "ui/InterfaceLanguage.h"

#include <QVariantMap>

#include <algorithm>

namespace qm {

namespace {

HistoryStore& requiredHistory(const SubtitleEditorEnvironment& environment)
{
    return requiredCollaborator(environment.history, "SubtitleEditorViewModel", "history");
}

} // namespace

SubtitleEditorViewModel::SubtitleEditorViewModel(SubtitleEditorEnvironment environment, HistoryItem item,
                                                 bool embedded, bool showsTranslateAll, QObject* parent)
    : QObject(parent),
      m_environment(environment),
      // A large library lists the item without its segments.
      m_item(requiredHistory(environment).withBody(item)),
      m_embedded(embedded),
      m_showsTranslateAll(showsTranslateAll),
      m_segments(m_item.segments),
      m_player(environment.playback, m_item.audioPath.value_or(QString()), this),
      m_fileDialog(this),
      m_exporter(environment.saveDialog ? *environment.saveDialog : m_fileDialog)
{
    if (!m_environment.translation) {
        m_nullTranslation = std::make_unique<NullTranslationJobControl>();
        m_environment.translation = m_nullTranslation.get();
    }
    m_rows.setSegments(m_segments);
    connect(&requiredHistory(m_environment), &HistoryStore::itemsChanged, this, &SubtitleEditorViewModel::refreshItem);
    connect(m_environment.translation, &TranslationJobControl::changed, this, &SubtitleEditorViewModel::translateChanged);
    connect(&m_exporter, &TranscriptExporter::failed, this, [this](const QString& fileName, const CausedFailure& reason) {
        m_exportFailure = ExportFailure{fileName, reason};
        emit exportFailureChanged();
    });
    // The row under the playhead lights while the clip plays.
    const auto showPlayhead = [this] { m_rows.setPlayhead(m_player.currentTime(), m_player.isPlaying()); };
    connect(&m_player, &SubtitleClipPlayer::changed, this, showPlayhead);
    showPlayhead();
    InterfaceLanguage::followChanges(this, [this] {
        emit segmentsChanged();
        emit translateChanged();
        emit exportFailureChanged();
    });
    m_translateTarget = defaultTranslateTarget();
}

SubtitleEditorViewModel::~SubtitleEditorViewModel() = default;

void SubtitleEditorViewModel::setFormat(Format format)
{
    if (format == m_format)
        return;
    m_format = format;
    emit formatChanged();
}

QStringList SubtitleEditorViewModel::speakerChoices() const
{
    return SubtitleEditing::speakerChoices(m_segments);
}

QString SubtitleEditorViewModel::undoHelp() const
{
    return canUndo() ? localized(QStringLiteral("Undo the last edit (Ctrl+Z)")) : localized(QStringLiteral("Nothing to undo"));
}

QString SubtitleEditorViewModel::saveHelp() const
{
    return isChanged() ? localized(QStringLiteral("Save the edits to the Library (Ctrl+S)"))
                       : localized(QStringLiteral("No unsaved edits"));
}

// ---- edits

// Every edit records its undo step first, and only when it changes the list.
void SubtitleEditorViewModel::edit(std::optional<std::vector<HistorySegment>> next, const std::optional<QString>& key)
{
    if (!next || *next == m_segments)
        return;
    m_history.push(m_segments, key);
    replaceSegments(std::move(*next));
}

void SubtitleEditorViewModel::replaceSegments(std::vector<HistorySegment> segments)
{
    m_segments = std::move(segments);
    m_rows.setSegments(m_segments);
    emit segmentsChanged();
}

void SubtitleEditorViewModel::setSplittingIndex(int index)
{
    if (index == m_splitting)
        return;
    m_splitting = index;
    m_rows.setSplitting(index);
}

void SubtitleEditorViewModel::setSegmentText(int index, const QString& text)
{
    if (index < 0 || index >= segmentCount() || m_segments[std::size_t(index)].text == text)
        return;
    auto next = m_segments;
    next[std::size_t(index)].text = text;
    edit(std::move(next), SubtitleUndoHistory::textKey(index));
}

void SubtitleEditorViewModel::setSegmentSpeaker(int index, const QString& speaker)
{
    if (index < 0 || index >= segmentCount())
        return;
    auto next = m_segments;
    next[std::size_t(index)].speakerId = speaker.isEmpty() ? std::nullopt : std::optional<QString>(speaker);
    edit(std::move(next), std::nullopt);
}

bool SubtitleEditorViewModel::setSegmentTime(int index, bool isStart, const QString& text)
{
    if (index < 0 || index >= segmentCount())
        return false;
    const HistorySegment& segment = m_segments[std::size_t(index)];
    const auto bound = SubtitleEditing::fieldTimeChange(segment, isStart, text);
    if (!bound)
        return false;
    auto next = m_segments;
    (isStart ? next[std::size_t(index)].start : next[std::size_t(index)].end) = *bound;
    edit(std::move(next), isStart ? SubtitleUndoHistory::startKey(index) : SubtitleUndoHistory::endKey(index));
    return true;
}

void SubtitleEditorViewModel::toggleSplitting(int index)
{
    setSplittingIndex(m_splitting == index ? -1 : index);
}

void SubtitleEditorViewModel::splitSegment(int index, int word)
{
    // A refused split only closes the chooser.
    auto next = SubtitleEditing::splitSegment(m_segments, index, word);
    setSplittingIndex(-1);
    edit(std::move(next), std::nullopt);
}

void SubtitleEditorViewModel::insertPhraseAfter(int index)
{
    auto next = SubtitleEditing::insertPhraseAfter(m_segments, index);
    if (!next)
        return;
    setSplittingIndex(-1);
    edit(std::move(next), std::nullopt);
}

void SubtitleEditorViewModel::mergeWithNext(int index)
{
    // The chooser stays where it was: merging never moves the rows before it.
    edit(SubtitleEditing::mergeWithNext(m_segments, index), std::nullopt);
}

void SubtitleEditorViewModel::deleteSegment(int index)
{
    auto next = SubtitleEditing::deleteSegment(m_segments, index);
    if (!next)
        return;
    if (m_splitting == index)
        setSplittingIndex(-1);
    edit(std::move(next), std::nullopt);
}

void SubtitleEditorViewModel::undo()
{
    auto snapshot = m_history.undo();
    if (!snapshot)
        return;
    setSplittingIndex(-1);
    replaceSegments(std::move(*snapshot));
}

// ---- saving and closing

bool SubtitleEditorViewModel::save()
{
    HistoryStore& history = requiredHistory(m_environment);
    HistoryItem copy = m_item;
    copy.segments = m_segments;
    copy.text = SubtitleEditing::joinedSegmentText(m_segments);
    copy.normalizeText();
    const bool listed = std::any_of(history.items().begin(), history.items().end(),
                                    [&](const HistoryItem& item) { return item.id == copy.id; });
    if (listed && !history.update(copy)) {
        m_saveError = history.lastSaveErrorText();
        emit translateChanged();
        return false;
    }
    const bool hadError = m_saveError.has_value();
    m_saveError.reset();
    // The saved segments (word lists that no longer spell their text are
    // dropped) become both the baseline and the working copy, so the editor
    // reads as unchanged after a save.
    m_item = copy;
    replaceSegments(copy.segments);
    emit itemChanged();
    if (hadError)
        emit translateChanged();
    emit saved(copy);
    return true;
}

void SubtitleEditorViewModel::saveAndClose()
{
    if (save())
        close();
}

void SubtitleEditorViewModel::requestClose()
{
    if (isChanged())
        setConfirmDiscard(true);
    else
        close();
}

void SubtitleEditorViewModel::hostCloseRequest()
{
    if (m_embedded)
        requestClose();
}

void SubtitleEditorViewModel::keepEditing()
{
    setConfirmDiscard(false);
}

void SubtitleEditorViewModel::discard()
{
    setConfirmDiscard(false);
    close();
}

void SubtitleEditorViewModel::setConfirmDiscard(bool shown)
{
    if (shown == m_confirmDiscard)
        return;
    m_confirmDiscard = shown;
    emit confirmDiscardChanged();
}

void SubtitleEditorViewModel::close()
{
    emit closeRequested();
}

// The Library's item may change under the editor (a save, a rename): the
// working copy stays, and is compared with the stored item from then on.
void SubtitleEditorViewModel::refreshItem()
{
    const HistoryStore& history = requiredHistory(m_environment);
    const auto& items = history.items();
    const auto found = std::find_if(items.begin(), items.end(), [&](const HistoryItem& item) { return item.id == m_item.id; });
    if (found == items.end())
        return;
    // A large library lists the item without its segments.
    HistoryItem stored = history.withBody(*found);
    if (stored == m_item)
        return;
    m_item = std::move(stored);
    emit itemChanged();
    emit segmentsChanged();
}

// ---- playback

void SubtitleEditorViewModel::playSegment(int index)
{
    if (index >= 0 && index < segmentCount())
        m_player.playFrom(double(m_segments[std::size_t(index)].start));
}

// ---- export

void SubtitleEditorViewModel::exportSubtitles(ExportKind kind)
{
    QString document;
    QString extension;
    switch (kind) {
    case ExportKind::SrtFile:
        document = SubtitleEditing::srtDocument(m_segments);
        extension = QStringLiteral("srt");
        break;
    case ExportKind::WebVttFile:
        document = SubtitleEditing::vttDocument(m_segments);
        extension = QStringLiteral("vtt");
        break;
    case ExportKind::PlainTextFile:
        document = SubtitleEditing::plainTextDocument(m_segments);
        extension = QStringLiteral("txt");
        break;
    }
    // The source name as it is, with the export's extension appended, and
    // the dialog listing the files of the export's kind.
    const ExportSaveDialog::Request request{m_item.sourceName + QLatin1Char('.') + extension,
                                            ExportSaveDialog::nameFiltersFor(extension)};
    m_exporter.startWith(request, document.toUtf8());
}

QString SubtitleEditorViewModel::exportFailureTitle() const
{
    return qm::exportFailureTitle();
}

QString SubtitleEditorViewModel::exportFailureText() const
{
    return m_exportFailure ? qm::exportFailureText(m_exportFailure->fileName, m_exportFailure->reason) : QString();
}

void SubtitleEditorViewModel::dismissExportFailure()
{
    if (!m_exportFailure)
        return;
    m_exportFailure.reset();
    emit exportFailureChanged();
}

// ---- translate-all

TranslationJobControl& SubtitleEditorViewModel::translation() const
{
    return *m_environment.translation;
}

QStringList SubtitleEditorViewModel::translationTargetChoices() const
{
    QStringList codes;
    for (const TranslationLanguage& language : translationLanguages())
        if (!m_item.language || *m_item.language != language.codeText())
            codes << language.codeText();
    return codes;
}

QString SubtitleEditorViewModel::defaultTranslateTarget() const
{
    // The rule every translation surface starts from: the reader's language,
    // else English, Spanish or Russian, never the subtitles' own language.
    return defaultTranslationTarget(m_item.language.value_or(QString()), interfaceLanguageCode(),
                                    translationTargetChoices());
}

QString SubtitleEditorViewModel::translateAllBlockReason() const
{
    if (!translation().isPartOfBuild())
        return localized(QStringLiteral("Translation is not part of this build yet"));
    if (translation().state().isRunning)
        return m_translateLaunched
                   ? localized(QStringLiteral("This translation is running — its progress is right above"))
                   : localized(QStringLiteral("A translation is already running — wait for it to finish or stop it in Activity"));
    if (m_segments.empty())
        return localized(QStringLiteral("Nothing to translate — the transcript has no phrases"));
    if (m_translateTarget.isEmpty())
        return localized(QStringLiteral("Pick a language to translate into"));
    return {};
}

QString SubtitleEditorViewModel::translateLabel() const
{
    return localized(QStringLiteral("Translate all")) + QStringLiteral(" → ")
           + (m_translateTarget.isEmpty() ? QStringLiteral("…") : translationLanguageDisplayName(m_translateTarget));
}

QString SubtitleEditorViewModel::translateHelp() const
{
    const QString reason = translateAllBlockReason();
    if (!reason.isEmpty())
        return reason;
    return formatPlaceholders(localized(QStringLiteral("Save the edits and translate every subtitle into %@ (timecodes kept)")),
                              {translationLanguageDisplayName(m_translateTarget)});
}

QVariantList SubtitleEditorViewModel::translateChoices() const
{
    QVariantList choices;
    for (const TranslationLanguage& language : translationLanguages()) {
        if (m_item.language && *m_item.language == language.codeText())
            continue;
        choices << QVariantMap{{QStringLiteral("code"), language.codeText()},
                               {QStringLiteral("label"), language.menuLabel()},
                               {QStringLiteral("checked"), language.codeText() == m_translateTarget}};
    }
    return choices;
}

void SubtitleEditorViewModel::chooseTranslateTarget(const QString& code)
{
    if (code == m_translateTarget)
        return;
    m_translateTarget = code;
    emit translateChanged();
}

void SubtitleEditorViewModel::translateAll()
{
    if (!canTranslateAll())
        return;
    if (!save())
        return;
    const SubtitleTranslationStart start = translation().translateSubtitles(m_item.id, m_translateTarget);
    // Only a start that happened shows its progress and later its result; a
    // refused one leaves no notice of an earlier job behind.
    m_translateLaunched = start.outcome == SubtitleTranslationStart::Outcome::started;
    if (start.outcome == SubtitleTranslationStart::Outcome::failed)
        m_translateError = start.error;
    else
        m_translateError.reset();
    emit translateChanged();
    if (m_translateLaunched)
        emit translationStarted();
}

void SubtitleEditorViewModel::stopTranslation()
{
    translation().stop();
}

void SubtitleEditorViewModel::showTranslations()
{
    if (translation().hasCompletedOutputOnDisk())
        translation().revealCompletedOutputs();
}

void SubtitleEditorViewModel::hideNotice()
{
    if (!m_translateLaunched)
        return;
    m_translateLaunched = false;
    emit translateChanged();
}

SubtitleEditorViewModel::Notice SubtitleEditorViewModel::notice() const
{
    if (m_saveError)
        return Notice::SaveFailed;
    if (m_translateError)
        return Notice::TranslateError;
    if (!m_translateLaunched)
        return Notice::None;
    const TranslationJobControl::State state = translation().state();
    if (state.isRunning)
        return Notice::Translating;
    if (state.lastSummary.isEmpty())
        return Notice::None;
    const bool succeeded = !state.canResume && translation().hasCompletedOutputOnDisk();
    return succeeded ? Notice::Translated : Notice::TranslateFailed;
}

// A text from the translation service, unless it names an engine, model or
// path while model names are hidden: then the notice's own sentence.
QString SubtitleEditorViewModel::shownText(const QString& text, const char* fallback) const
{
    const QString shown = localized(text);
    if (!SettingsKeys::showModelNames.read() && containsTechnicalDetail(shown))
        return localized(fallback);
    return shown;
}

QString SubtitleEditorViewModel::noticeText() const
{
    switch (notice()) {
    case Notice::None: return {};
    case Notice::SaveFailed: return *m_saveError;
    case Notice::TranslateError:
        return shownText(*m_translateError, "Subtitle translation could not start. Check Models & Quality and try again.");
    case Notice::Translating: {
        const QString note = translation().state().note;
        if (!note.isEmpty())
            return shownText(note, "Translating subtitles locally…");
        return formatPlaceholders(localized(QStringLiteral("Translating the subtitles into %@…")),
                                  {translationLanguageDisplayName(m_translateTarget)});
    }
    case Notice::Translated:
        return shownText(translation().state().lastSummary, "Subtitle translation finished.");
    case Notice::TranslateFailed:
        return shownText(translation().state().lastSummary,
                         "Subtitle translation could not finish. Check Models & Quality and try again.");
    }
    return {};
}

bool SubtitleEditorViewModel::canShowTranslations() const
{
    return translation().hasCompletedOutputOnDisk();
}

} // namespace qm
