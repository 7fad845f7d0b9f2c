// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/TranslationReviewModel.h"

#include "base/RequiredCollaborator.h"
#include "base/ThreadContract.h"
#include "base/WorkPool.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"
#include "documents/DocumentExtractor.h"
#include "documents/DocumentReader.h"
#include "platform/UserDefaults.h"
#include "translation/engine/ChatProtocol.h"
#include "translation/engine/EitherStop.h"
#include "translation/engine/TokenBudgets.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/jobs/TranslationOutputFolder.h"
#include "translation/jobs/TranslationWorkPools.h"
#include "translation/view/ReviewFileChooser.h"
#include "translation/view/ReviewRowsModel.h"
#include "translation/view/TranslationReviewFiles.h"
#include "translation/view/TranslationReviewRead.h"
#include "translation/view/TranslationReviewSave.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace qm {

namespace {

using Plan = TranslationResultDeletion::Plan;

// errorText passes this as the fallback for each error it shows, whether it came from a read, a
// re-translation or a save.
const char* const saveFallback = "The file operation could not be completed. Try again.";
const char* const holesRefusal =
    "Some paragraphs have no translation yet — re-translate them before saving so the alignment is preserved.";
const char* const sameFileRefusal =
    "The translated file is the source itself. Choose the translation in its translate/<language>/ folder before "
    "saving.";
const char* const partlyUntranslated = "Part of the paragraph kept its source text.";
// Upper size of one piece sent to the engine. A longer paragraph may go in several pieces, which
// is why a report can fail in part.
constexpr int retranslationChunkCharacters = 12000;

// Runs `work(stop)` (which may block on disk or a model) on `pool` and hands
// its result to `done` on the main thread, unless `receiver` is gone by then.
// `stop` is requested when the review goes (`review`) or the pool drains.
// Reads wait on the extractor's own pool, so they are kept off it.
template <typename Work, typename Done>
void runOffMainThread(WorkPool& pool, QObject* receiver, std::stop_token review, Work work, Done done)
{
    pool.start(
        receiver,
        [review = std::move(review), work = std::move(work)](std::stop_token drain) mutable {
            // Lives on the worker's stack for the whole call, so `work` has one token to watch for
            // both stops.
            const TranslationEngine::EitherStop stop(review, std::move(drain));
            return work(stop.token());
        },
        std::move(done));
}

} // namespace

// m_jobs and m_defaults are read from m_env, because the parameter has been moved from by then;
// m_env must therefore be declared before them. The controller pointer must not be null. No file
// is read here: that waits for appeared().
TranslationReviewModel::TranslationReviewModel(TranslationReviewEnvironment environment,
                                               std::optional<QUrl> initialSource, QObject* parent)
    : QObject(parent), m_env(std::move(environment)), m_jobs(*m_env.jobs),
      m_defaults(requiredCollaborator(m_env.defaults, "TranslationReviewModel", "settings")), m_initialSource(std::move(initialSource))
{
    if (!m_env.extract) {
        // The reader outlives the reads, which may outlive this model and the controller.
        m_env.extract = [documents = m_jobs.documents()](const QString& path, std::stop_token stop) {
            // The reader is checked when a read runs, on the worker, and not while the model is
            // built.
            return requiredCollaborator(documents, "TranslationReviewModel", "document reader").extract(path, stop);
        };
    }
    // From here on the empty members have their defaults, so the later code calls
    // translateChunked, contextSize and pools without testing them.
    if (!m_env.translateChunked)
        m_env.translateChunked = &TranslationEngine::translateChunked;
    if (!m_env.contextSize)
        m_env.contextSize = &TranslationEngine::bookNumCtx;
    if (!m_env.pools)
        m_env.pools = &m_jobs.pools();
    m_rows = new ReviewRowsModel(this);
    if (m_env.chooser)
        connect(m_env.chooser, &ReviewFileChooser::chosen, this, &TranslationReviewModel::takeChosen);
    // The model keeps no copy of the controller's state or of the setting; it passes the signal
    // on, and the getters work out their answers anew.
    connect(&m_jobs, &TranslationJobControl::changed, this, &TranslationReviewModel::changed);
    connect(new SettingsWatch(m_defaults, {SettingsKeys::showModelNames.name()}, this), &SettingsWatch::changed, this,
            &TranslationReviewModel::changed);
    // countsNotice, targetLine and the tool tip are localized at each call, so a new language
    // needs no more than the signal.
    InterfaceLanguage::followChanges(this, &TranslationReviewModel::changed);
}

TranslationReviewModel::~TranslationReviewModel()
{
    // The reads and the engine end at their next check; what they hand back
    // finds no review and is dropped.
    m_stop.request_stop();
}

QString TranslationReviewModel::sourceName() const
{
    return m_sourceURL.isEmpty() ? QString() : QFileInfo(m_sourceURL.toLocalFile()).fileName();
}

QString TranslationReviewModel::translatedName() const
{
    return m_translatedURL.isEmpty() ? QString() : QFileInfo(m_translatedURL.toLocalFile()).fileName();
}

bool TranslationReviewModel::isEditable() const
{
    // Judged by the extension alone, so it already holds while the file is being read.
    return !m_translatedURL.isEmpty() && isEditableTranslation(m_translatedURL.toLocalFile());
}

int TranslationReviewModel::rowCount() const
{
    // The longer side decides: 5 source and 3 translated paragraphs give 5 rows, the last two
    // without a translation.
    return int(std::max(m_sourceParagraphs.size(), m_translatedParagraphs.size()));
}

bool TranslationReviewModel::paragraphCountsDiffer() const
{
    // Both sides must hold text, so no difference is reported while one column is empty.
    return !m_sourceParagraphs.isEmpty() && !m_translatedParagraphs.isEmpty()
           && m_sourceParagraphs.size() != m_translatedParagraphs.size();
}

QString TranslationReviewModel::countsNotice() const
{
    if (!paragraphCountsDiffer())
        return {};
    const QString counts = formatPlaceholders(localized(u"%@ vs %@"_qs), {QString::number(m_sourceParagraphs.size()),
                                                                          QString::number(m_translatedParagraphs.size())});
    return localized(u"Paragraph counts differ"_qs) + u" ("_qs + counts + u") \u2014 "_qs
           + localized(u"rows are aligned by index, the shorter side is padded"_qs);
}

QString TranslationReviewModel::targetLine() const
{
    if (!m_targetLanguage)
        return localized(u"Re-translate target language: unknown"_qs);
    return localized(u"Re-translate target language:"_qs) + u' ' + *m_targetLanguage;
}

QString TranslationReviewModel::retranslateToolTip() const
{
    if (!m_targetLanguage)
        return localized(u"Re-translate needs the translation in a translate/<language>/ folder next to its source, "
                         u"so its language is known."_qs);
    return {};
}

bool TranslationReviewModel::canRetranslate() const
{
    // One paragraph at a time, and none during a save: a finished save puts back the list it
    // wrote, which would drop a paragraph that arrived meanwhile.
    return isEditable() && m_targetLanguage && !m_retranslatingRow && !m_isSaving;
}

bool TranslationReviewModel::canSave() const
{
    // A running re-translation holds the save back, as its paragraph would miss the file.
    return isEditable() && m_isDirty && !m_isSaving && !m_retranslatingRow;
}

QString TranslationReviewModel::errorText() const
{
    if (!m_error)
        return {};
    // Built at each call from the stored failure, so switching the model names setting changes an
    // error already on screen.
    return userFacingErrorMessage(*m_error, QString::fromUtf8(saveFallback),
                                  SettingsKeys::showModelNames.read(m_defaults));
}

void TranslationReviewModel::publish()
{
    // The rows are replaced before the signal, so whoever reacts to it finds them current. Any
    // change to the paragraphs, the translated file or the running row has to end here; a bare
    // changed() is enough for the error and the close question, which the rows do not hold.
    m_rows->setContents({m_sourceParagraphs, m_translatedParagraphs, isEditable(), m_retranslatingRow});
    emit changed();
}

void TranslationReviewModel::setError(const QString& message, std::optional<FailureCause> cause)
{
    // Only stores the failure, replacing an earlier one; the caller publishes it.
    m_error = CausedFailure{message, cause};
}

void TranslationReviewModel::dismissError()
{
    QM_EXPECT_MAIN_THREAD();
    m_error.reset();
    emit changed();
}

void TranslationReviewModel::appeared()
{
    QM_EXPECT_MAIN_THREAD();
    // A second call while a source is set does nothing, so being shown again does not reload the
    // file or drop edits.
    if (m_initialSource && m_sourceURL.isEmpty())
        loadSource(*m_initialSource);
}

// --- reading -----------------------------------------------------------------

void TranslationReviewModel::readDocument(const QString& path, std::function<void(const TranslationReviewRead&)> done,
                                          bool openFolder)
{
    // The path and the reader are copied into the work, so the worker never touches the model.
    // `openFolder` is set for the translated file only, whose folder is needed again by the save.
    runOffMainThread(
        m_env.pools->files, this, m_stop.get_token(),
        [path, openFolder, extract = m_env.extract](std::stop_token stop) {
            return TranslationReviewRead::of(path, openFolder, extract, std::move(stop));
        },
        std::move(done));
}

void TranslationReviewModel::loadSource(const QUrl& url)
{
    QM_EXPECT_MAIN_THREAD();
    // Opening a source starts a chain: read the file, look for a translation beside it, then load
    // the one found. The old translation and all that belongs to it go first, so it cannot be
    // edited or saved against the new source. The old source paragraphs stay until the read ends.
    m_sourceURL = url;
    m_translatedURL.clear();
    m_translatedFolder.reset();
    m_deletableResult.reset();
    m_translatedParagraphs.clear();
    m_isDirty = false;
    m_sourceLoading = true;
    // A read of the translation shown before has nothing to fill any more.
    m_translatedLoading = false;
    ++m_translatedSerial;
    // Each read carries the number current at its start. If read 4 ends after a second source has
    // raised the number to 5, finishSourceRead drops it.
    const int serial = ++m_sourceSerial;
    publish();
    readDocument(url.toLocalFile(),
                 [this, serial](const TranslationReviewRead& read) { finishSourceRead(serial, read); });
}

void TranslationReviewModel::finishSourceRead(int serial, const TranslationReviewRead& read)
{
    // A newer source was opened meanwhile: this read belongs to no file shown.
    if (serial != m_sourceSerial)
        return;
    // A stop is no failure: the paragraphs stay as they were, no error is shown and no search
    // follows.
    if (read.cancelled) {
        m_sourceLoading = false;
        publish();
        return;
    }
    // A failed read clears the column but does not end the chain, so a translation beside an
    // unreadable source is still found and shown.
    if (read.failure) {
        m_sourceParagraphs.clear();
        setError(localized(u"Could not read the source file:"_qs) + u' ' + read.failure->message, read.failure->cause);
        QuillmarshLog::app.error(u"[review] source load failed: "_qs + read.failure->message);
    } else {
        m_sourceParagraphs = read.paragraphs;
    }
    publish();
    locateAfterSourceRead(serial);
}

// The loading line stays until the search beside the source has ended, so
// the sheet never looks settled just before its translation appears.
void TranslationReviewModel::locateAfterSourceRead(int serial)
{
    // The user may have picked a translation while the source was read; it is kept and the search
    // is skipped.
    if (!m_translatedURL.isEmpty()) {
        m_sourceLoading = false;
        publish();
        return;
    }
    runOffMainThread(
        m_env.pools->files, this, m_stop.get_token(),
        [path = m_sourceURL.toLocalFile()](std::stop_token) { return locateReviewTranslation(path); },
        [this, serial](const std::optional<QString>& found) {
            // The loading flag is left alone here, as it now belongs to the newer source's read.
            if (serial != m_sourceSerial)
                return;
            // Both branches below publish, loadTranslated by itself, so the flag needs no publish
            // of its own.
            m_sourceLoading = false;
            // A translation the user chose while the search ran is never replaced.
            if (found && m_translatedURL.isEmpty())
                loadTranslated(QUrl::fromLocalFile(*found));
            else
                publish();
        });
}

void TranslationReviewModel::loadTranslated(const QUrl& url)
{
    QM_EXPECT_MAIN_THREAD();
    m_translatedURL = url;
    // The folder and the deletion plan belong to the file shown before. Keeping them would let a
    // save of the new file work with the old one's.
    m_translatedFolder.reset();
    m_deletableResult.reset();
    m_isDirty = false;
    // Known from the path alone, so it is set before the read and holds even if the read fails.
    m_targetLanguage = reviewTargetLanguage(url.toLocalFile());
    m_translatedLoading = true;
    // Also raised by loadSource, so a new source makes a running read of the translation stale.
    const int serial = ++m_translatedSerial;
    publish();
    readDocument(
        url.toLocalFile(),
        [this, serial, url](const TranslationReviewRead& read) { finishTranslatedRead(serial, url, read); }, true);
}

void TranslationReviewModel::finishTranslatedRead(int serial, const QUrl& url, const TranslationReviewRead& read)
{
    // Only the newest read of the file still shown may fill the column: a
    // slow read of an earlier file would put another document's paragraphs
    // there, and a save would write them over this file.
    if (serial != m_translatedSerial || url != m_translatedURL)
        return;
    if (read.cancelled) {
        m_translatedLoading = false;
        publish();
        return;
    }
    if (read.failure) {
        m_translatedParagraphs.clear();
        setError(localized(u"Could not read the translated file:"_qs) + u' ' + read.failure->message,
                 read.failure->cause);
        QuillmarshLog::app.error(u"[review] translated load failed: "_qs + read.failure->message);
        m_translatedLoading = false;
        publish();
        return;
    }
    m_translatedParagraphs = read.paragraphs;
    // A folder that could not be opened does not fail the read: the paragraphs are shown, and the
    // failure is kept and handed to the save.
    m_translatedFolder = read.folder.folder;
    m_translatedFolderFailure = read.folder.failure;
    // A deletion plan is made from a source and its output, so without a source the load is
    // complete here.
    if (m_sourceURL.isEmpty()) {
        m_translatedLoading = false;
        publish();
        return;
    }
    // Shows the paragraphs before the plan is worked out; the loading flag stays on until
    // applyPlan.
    publish();
    const QUrl source = m_sourceURL;
    runOffMainThread(
        m_env.pools->files, this, m_stop.get_token(),
        [source = source.toLocalFile(), output = url.toLocalFile()](std::stop_token) -> std::optional<Plan> {
            try {
                // A plan that cannot be made is not reported as an error. The review goes on with
                // no deletable result.
                return TranslationResultDeletion::plan(source, output);
            } catch (...) {
                return std::nullopt;
            }
        },
        [this, serial, url, source](const std::optional<Plan>& plan) { applyPlan(serial, url, source, plan); });
}

void TranslationReviewModel::applyPlan(int serial, const QUrl& url, const QUrl& source,
                                       const std::optional<Plan>& plan)
{
    if (serial != m_translatedSerial)
        return;
    // The plan holds for exactly this pair of files, so it is kept only if both are still the ones
    // shown.
    if (m_translatedURL == url && m_sourceURL == source)
        m_deletableResult = plan;
    m_translatedLoading = false;
    publish();
}

// --- choosing files ----------------------------------------------------------

QStringList TranslationReviewModel::nameFilters() const
{
    QStringList patterns;
    for (const QString& extension : DocumentExtractor::supportedExtensions())
        patterns.append(u"*."_qs + extension);
    // Sorted so that the filter does not depend on the order the extractor lists them: "txt" and
    // "md" give "Documents (*.md *.txt)".
    std::sort(patterns.begin(), patterns.end());
    return {localized(u"Documents"_qs) + u" ("_qs + patterns.join(u' ') + u')'};
}

void TranslationReviewModel::chooseFile(Pick pick, const QString& message, const QString& startFolder)
{
    if (!m_env.chooser)
        return;
    // The chooser's answer is a bare URL, so the column it is meant for is noted first, in time
    // even for an answer given during the call.
    m_pick = pick;
    m_env.chooser->chooseFile(message, nameFilters(), startFolder);
}

void TranslationReviewModel::takeChosen(const QUrl& url)
{
    // Each request takes one answer. The pick is cleared even when the URL is refused, and a URL
    // that comes unasked finds Pick::none and loads nothing.
    const Pick pick = std::exchange(m_pick, Pick::none);
    if (!url.isLocalFile())
        return;
    if (pick == Pick::source)
        loadSource(url);
    else if (pick == Pick::translated)
        loadTranslated(url);
}

void TranslationReviewModel::pickSource()
{
    QM_EXPECT_MAIN_THREAD();
    // Guarded because a new source also closes the translation, with its unsaved paragraphs.
    guarded([this] {
        chooseFile(Pick::source,
                   localized(u"Pick the original document, book, spreadsheet, presentation, or subtitle file"_qs), {});
    });
}

void TranslationReviewModel::pickTranslated()
{
    QM_EXPECT_MAIN_THREAD();
    guarded([this] {
        // The panel starts in "translate" beside the source; a folder that
        // does not exist leaves the panel where it would start anyway.
        const QString start = m_sourceURL.isEmpty()
                                  ? QString()
                                  : QFileInfo(m_sourceURL.toLocalFile()).dir().filePath(u"translate"_qs);
        chooseFile(Pick::translated, localized(u"Pick the TRANSLATED file (usually in translate/<lang>/)"_qs), start);
    });
}

// --- re-translating a paragraph -----------------------------------------------

void TranslationReviewModel::retranslateRow(int row)
{
    QM_EXPECT_MAIN_THREAD();
    // The order matters: at(row) may be called only once the range is checked. A row past the end
    // of the source, where only the translation has text, has nothing to translate.
    if (m_retranslatingRow || row < 0 || row >= m_sourceParagraphs.size() || m_sourceParagraphs.at(row).isEmpty())
        return;
    if (!canRetranslate())
        return;
    // Set before publishing, so canRetranslate is already false when the view asks again.
    m_retranslatingRow = row;
    publish();

    TranslationEngine::ChunkedRequest request;
    request.text = m_sourceParagraphs.at(row);
    request.targetLanguage = *m_targetLanguage;
    // The controller's server is used if it has one, otherwise the built-in one with the model
    // from the settings.
    request.server = m_jobs.server() ? *m_jobs.server()
                                     : TranslationEngine::builtInServer(SettingsKeys::builtinLLMModelRaw.read(m_defaults));
    request.maxChunkCharacters = retranslationChunkCharacters;
    request.thinking = false;
    // Asked for only after the server is set, since the window depends on it.
    request.numCtx = m_env.contextSize(request.server);
    // Copied now, so finishRetranslation can tell whether the same two files are still shown.
    const QUrl source = m_sourceURL;
    const QUrl translated = m_translatedURL;
    runOffMainThread(
        m_env.pools->requests, this, m_stop.get_token(),
        [request, translate = m_env.translateChunked](std::stop_token stop) -> std::pair<QString, std::optional<CausedFailure>> {
            try {
                const TranslationEngine::ChunkReport report = translate(request, stop);
                // A piece that failed keeps its source text; saving it would
                // pass the original off as its translation.
                if (!report.failedChunks.empty())
                    return {QString(), CausedFailure{localized(partlyUntranslated), std::nullopt}};
                return {report.translation, std::nullopt};
            } catch (...) {
                // Turned into a value on the worker, so the main thread handles an exception and a
                // partial result in the same way.
                return {QString(), TranslationEngine::causedError(std::current_exception())};
            }
        },
        [this, row, source, translated](const std::pair<QString, std::optional<CausedFailure>>& outcome) {
            finishRetranslation(row, source, translated, outcome.first, outcome.second);
        });
}

void TranslationReviewModel::finishRetranslation(int row, const QUrl& source, const QUrl& translated,
                                                 const QString& text, const std::optional<CausedFailure>& error)
{
    // Comes before every early return; a row left set would block all later re-translations.
    m_retranslatingRow.reset();
    // Another file is shown now: the paragraph belongs to a document that is
    // no longer on screen.
    if (source != m_sourceURL || translated != m_translatedURL) {
        QuillmarshLog::app.info(u"[review] re-translation of row "_qs + QString::number(row)
                                + u" dropped: the files changed while it ran"_qs);
        publish();
        return;
    }
    if (error) {
        setError(localized(u"Re-translation failed:"_qs) + u' ' + error->message, error->cause);
        QuillmarshLog::app.error(u"[review] re-translate row "_qs + QString::number(row) + u" failed: "_qs + error->message);
        publish();
        return;
    }
    // Pads a shorter translation up to the row: with 3 paragraphs and row 5 the list grows to 6,
    // and rows 3 and 4 stay empty until they are translated too.
    while (m_translatedParagraphs.size() <= row)
        m_translatedParagraphs.append(QString());
    // Trimmed like the paragraphs of splitParagraphs, so the row looks the same once the file is
    // read again. The change is in memory only until saveChanges.
    m_translatedParagraphs[row] = text.trimmed();
    m_isDirty = true;
    publish();
}

// --- saving ------------------------------------------------------------------

void TranslationReviewModel::saveChanges()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_translatedURL.isEmpty() || !isEditable() || m_isSaving)
        return;
    const QStringList paragraphs = TranslationReviewSave::paragraphsToSave(m_translatedParagraphs);
    // A null QString equals an empty one, so this finds every empty paragraph. Written out, an
    // empty one would vanish at the next read and move the later paragraphs up a row.
    if (paragraphs.contains(QString())) {
        setError(localized(holesRefusal));
        publish();
        return;
    }
    // Stays set until the outcome arrives, so a second call returns early and no new
    // re-translation starts.
    m_isSaving = true;
    publish();
    const QUrl translated = m_translatedURL;
    // The save gets copies of the paths, paragraphs, plan and folder, so what happens in the
    // review meanwhile does not alter what is written.
    runOffMainThread(
        m_env.pools->files, this, m_stop.get_token(),
        [save = TranslationReviewSave(m_sourceURL.toLocalFile(), translated.toLocalFile(), paragraphs, m_deletableResult,
                                      {m_translatedFolder, m_translatedFolderFailure})](std::stop_token) {
            return save.run();
        },
        [this, translated, paragraphs](const TranslationReviewSave::Outcome& outcome) {
            m_isSaving = false;
            switch (outcome.kind) {
            case TranslationReviewSave::Outcome::Kind::sameFile:
                setError(localized(sameFileRefusal));
                break;
            case TranslationReviewSave::Outcome::Kind::failed:
                // As with the refused source file, the paragraphs and m_isDirty stay untouched, so
                // the save can be tried again.
                setError(localized(u"Failed to save the translated file:"_qs) + u' ' + outcome.failure.message,
                         outcome.failure.cause);
                QuillmarshLog::app.error(u"[review] save failed: "_qs + outcome.failure.message);
                break;
            case TranslationReviewSave::Outcome::Kind::saved:
                QuillmarshLog::app.info(u"[review] saved "_qs + QString::number(paragraphs.size())
                                        + u" paragraphs to "_qs + translated.toLocalFile());
                // If another file was opened during the save, its paragraphs and its unsaved state
                // must not be overwritten by this result.
                if (translated == m_translatedURL) {
                    m_translatedParagraphs = paragraphs;
                    m_isDirty = false;
                    // The plan made at loading gives way to the one the save hands back.
                    m_deletableResult = outcome.plan;
                }
                break;
            }
            publish();
        });
}

// --- closing and the unsaved-changes guard -----------------------------------

void TranslationReviewModel::guarded(std::function<void()> action)
{
    // Runs the action at once when there is nothing to lose. Otherwise it is kept until
    // confirmDiscard or cancelDiscard, and a newer request replaces one still waiting.
    if (!m_isDirty) {
        action();
        return;
    }
    m_pendingDiscardAction = std::move(action);
    m_showCloseConfirm = true;
    emit changed();
}

void TranslationReviewModel::requestClose()
{
    QM_EXPECT_MAIN_THREAD();
    guarded([this] { emit closeRequested(); });
}

void TranslationReviewModel::confirmDiscard()
{
    QM_EXPECT_MAIN_THREAD();
    m_showCloseConfirm = false;
    // Taken out before it runs, so the action finds no old request and may itself ask for a new
    // one. The question is closed first by changed().
    std::function<void()> action = std::exchange(m_pendingDiscardAction, {});
    emit changed();
    // Nothing is dropped here: the paragraphs and m_isDirty stay until a load replaces them, so a
    // file panel closed without a choice keeps the edits. No member is used after this, since
    // closing may destroy the model.
    if (action)
        action();
    else
        emit closeRequested();
}

void TranslationReviewModel::cancelDiscard()
{
    QM_EXPECT_MAIN_THREAD();
    m_showCloseConfirm = false;
    // Forgotten along with the question, so a later confirmation cannot run an action the user
    // turned down.
    m_pendingDiscardAction = {};
    emit changed();
}

} // namespace qm
