// SPDX-License-Identifier: GPL-3.0-or-later
// One unit of a job: a source file translated into one target, from its
// output folder and its text through the resume state to the translation of
// its subtitles or its text; the outcome is written by TranslationJobRun.cpp.
#include "translation/jobs/TranslationJobRun.h"

#include "base/CancellationError.h"
#include "base/NativePath.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "documents/DocumentExtractor.h"
#include "documents/DocumentRepacker.h"
#include "translation/engine/BookContextBox.h"
#include "translation/engine/ChunkResume.h"
#include "translation/engine/ChunkedTranslation.h"
#include "translation/engine/GlossaryPrescan.h"
#include "translation/engine/ModelNames.h"
#include "translation/engine/RouteAndWarmUp.h"
#include "translation/engine/SubtitleBatches.h"
#include "translation/engine/TokenBudgets.h"
#include "translation/jobs/PartialFlushGate.h"
#include "translation/jobs/PartialHolder.h"
#include "translation/jobs/PinnedGlossary.h"
#include "translation/jobs/StallTick.h"
#include "translation/jobs/TargetLanguageCode.h"
#include "translation/jobs/TranslationEPUBRun.h"
#include "translation/jobs/TranslationJobNotes.h"
#include "translation/jobs/TranslationOutputFolder.h"
#include "translation/jobs/TranslationResumeError.h"
#include "translation/jobs/TranslationResumeStoreConfiguration.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace qm {

namespace {

using Published = TranslationJobController::Published;
using namespace TranslationEngine;

// Takes one source file into one target: the output folder is opened, the text read, the output
// named and checked and the resume state opened, and each of these steps can end the unit early.
// An EPUB that keeps its format leaves this path before its text is read. Any other text goes to
// the subtitle or the chunked translation on the worker, whose callbacks queue notes for the
// controller; the chunked one also keeps its partial text in a shared holder. The report, or the
// exception with that partial text, then goes to the outcome writers.
const QString separator = QStringLiteral(" \u00B7 ");
constexpr int chunkCharacters = 12000;
// Compared strictly with the grapheme count: a text of 40000 goes without a book context, one of
// 40001 gets it.
constexpr qsizetype longWorkCharacters = 40000;

// The file's name as notes and logs show it: a byte that is no UTF-8 as "\xE9".
QString shownName(const QString& path) { return shownPath(QFileInfo(path).fileName()); }

// Hashes the UTF-8 bytes of the extracted text, giving 64 lowercase hex digits that do not depend
// on the encoding of the source file.
QString sha256Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Sorted so that servers with the same capabilities give equal resume configurations, in whatever
// order the container yields them.
QStringList sortedCapabilities(const Server& server)
{
    QStringList capabilities(server.capabilities.begin(), server.capabilities.end());
    capabilities.sort();
    return capabilities;
}

} // namespace

// One source file's translation into one target: its folder, its text and
// the output it is written to.
struct TranslationJobRun::FileUnit {
    // The reference members point at what translateFile was given or holds, so neither a unit nor
    // a callback built from it may outlive that call.
    const QString& source;
    const QString& target;
    const TranslationOutputFolder& folder;
    bool keepFormat;
    QString text;
    // Lowercase and without the dot, which fileUnit adds when it builds a new name.
    QString outputExtension;
    QString outputName;
    QString output;
};

// The resume state of a unit: none when it cannot be had, and the unit then
// runs without reuse.
struct TranslationJobRun::FileResume {
    // Null after a failure to open or read the state; `chunks` is then none too.
    std::shared_ptr<TranslationResumeStore::Session> session;
    std::optional<ChunkResume> chunks;
    // A verified output of an earlier run is there: the unit is done.
    bool alreadyTranslated = false;
};

// Each early return relies on the step before it to have recorded the failure or set the note, so
// nothing more is reported here.
void TranslationJobRun::translateFile(const QString& source, const QString& target)
{
    // Owns the folder for the whole unit. The partial callback keeps a reference to it, so it has
    // to live until the translation has returned.
    std::optional<TranslationOutputFolder> opened;
    if (!openOutputFolder(source, target, opened))
        return;
    const TranslationOutputFolder& folder = *opened;
    const bool keep = keepFormat();
    const QString extension = QFileInfo(source).suffix().toLower();
    // The suffix is lowered first, so "Book.EPUB" takes this path as well. Without format keeping,
    // an EPUB is translated from its extracted text like other documents.
    if (extension == u"epub" && keep) {
        TranslationEPUBRun(*this, source, target, folder).run();
        return;
    }
    std::optional<QString> text = extractedText(source, folder);
    if (!text)
        return;
    const FileUnit unit = fileUnit(source, target, folder, keep, std::move(*text));
    // Asked before the resume state is opened, so a refused output ends the unit with no state
    // touched and no model request made.
    if (!mayWrite(source, unit.output))
        return;
    const FileResume resume = resumeOf(unit);
    if (resume.alreadyTranslated)
        return;

    // Shared with the partial callback, so what was streamed before an exception is still here for
    // failedOutcome. The subtitle path never sets it.
    auto holder = std::make_shared<PartialHolder>();
    std::shared_ptr<BookContextBox> book;
    ChunkReport report;
    // The catch below takes every exception, a cancellation included, and failedOutcome receives
    // it to tell them apart. Nothing thrown by the translation itself escapes to the next unit.
    try {
        if (DocumentExtractor::subtitleExtensions().contains(extension))
            report = translatedSubtitles(unit, resume.chunks);
        else
            report = translatedText(unit, resume.chunks, holder, book);
    } catch (...) {
        failedOutcome(folder, source, unit.output, std::current_exception(), holder->value());
        return;
    }
    // The session is null when the resume state was unavailable, and the book is null for
    // subtitles and for texts not above the long-work limit.
    writeOutcome(folder, source, unit.output, report, resume.session, book);
}

// True does not mean the folder can be written. The constructor throws for a link, but it stores
// other open errors, and those surface at the first write.
bool TranslationJobRun::openOutputFolder(const QString& source, const QString& target,
                                         std::optional<TranslationOutputFolder>& opened)
{
    // The target names a folder: only a code-shaped one may (start refuses
    // the others; this keeps any other path from being written).
    if (!isTargetLanguageCode(target)) {
        QuillmarshLog::translate.error(u"TranslationJob: refused target language "_qs + target);
        addFailedUnit();
        return false;
    }
    try {
        // Built in place, since the object owns a descriptor. If the constructor throws, the
        // optional stays empty, and the false returned below keeps the caller from dereferencing
        // it.
        opened.emplace(QFileInfo(source).absolutePath(), target);
    } catch (const TranslationResumeError& error) {
        refuseWrite(source, QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

std::optional<QString> TranslationJobRun::extractedText(const QString& source, const TranslationOutputFolder& folder)
{
    // A stop during the read is not a failure: it only sets a note. It is caught first, because
    // the general handler would record it as a failed extraction.
    try {
        return extractText(source);
    } catch (const CancellationError&) {
        setNote(localizedFromDefaults(u"Stopping…"_qs));
    } catch (...) {
        extractionFailed(source, folder, std::current_exception());
    }
    return std::nullopt;
}

TranslationJobRun::FileUnit TranslationJobRun::fileUnit(const QString& source, const QString& target,
                                                        const TranslationOutputFolder& folder, bool keep, QString text)
{
    const QFileInfo sourceInfo(source);
    const QString extension = sourceInfo.suffix().toLower();
    const QString outputExtension = DocumentRepacker::outputExtension(extension, keep);
    // A changed format replaces only the last suffix: "a.b.docx" with output extension "txt"
    // becomes "a.b.txt". The comparison uses the lowered suffix, so "Report.TXT" with output
    // extension "txt" keeps its name and its capitals.
    const QString outputName = outputExtension == extension
                                   ? sourceInfo.fileName()
                                   : sourceInfo.completeBaseName() + u'.' + outputExtension;
    return {source, target, folder, keep, std::move(text), outputExtension, outputName, folder.filePath(outputName)};
}

// Collects what the result depends on, so that saved chunks are matched to the same source,
// settings and runtime. A new setting that changes the translation belongs here too; otherwise
// chunks made under its old value would look reusable.
TranslationResumeStore::Configuration TranslationJobRun::resumeConfiguration(const FileUnit& unit) const
{
    const Style style = m_inputs.style;
    const Server& backend = m_inputs.backend;
    TranslationResumeStore::Configuration configuration;
    configuration.sourcePath = TranslationResumeStore::standardizedPath(unit.source);
    configuration.sourceByteCount = QFileInfo(unit.source).size();
    configuration.sourceSHA256 = TranslationResumeStore::fileSHA256(unit.source);
    // Hashed besides the file itself, because the same bytes can yield another text when the
    // extraction changes.
    configuration.extractedTextSHA256 = sha256Hex(unit.text);
    configuration.expectedOutputPath = TranslationResumeStore::standardizedPath(unit.output);
    configuration.outputExtension = unit.outputExtension;
    // Normalized so that spelling alone makes no new configuration: " EN " becomes "en", while no
    // language and a blank one both become "auto".
    const QString sourceLanguage = m_inputs.sourceLanguage.value_or(QString()).trimmed().toLower();
    configuration.sourceLanguage = sourceLanguage.isEmpty() ? u"auto"_qs : sourceLanguage;
    configuration.targetLanguage = unit.target.toLower();
    configuration.style = rawValue(style);
    configuration.thinking = m_inputs.thinking;
    configuration.preserveOriginalFormat = unit.keepFormat;
    configuration.runtimeKind = Server::rawValue(backend.kind);
    configuration.runtimeModel = backend.model;
    configuration.runtimeFamily = backend.modelFamily.value_or(QString());
    configuration.runtimeCapabilities = sortedCapabilities(backend);
    // The route is worked out from the language as it was given, not from the normalized form
    // above.
    configuration.translationRouteIdentity =
        translationRouteIdentity(m_inputs.sourceLanguage, unit.text, unit.target, style, backend);
    return configuration;
}

// An unusable state never fails the unit: the error is logged and the translation runs from the
// beginning.
TranslationJobRun::FileResume TranslationJobRun::resumeOf(const FileUnit& unit)
{
    // An error marker outranks a finished output. With one present the completion is cleared and
    // verification is not asked for, so the unit is translated again, though chunks may still be
    // reused.
    const bool markerExisted = QFileInfo::exists(unit.output + u".error.txt"_qs);
    FileResume resume;
    try {
        // A forced run starts the state afresh; the old output stays until the
        // new one replaces it.
        resume.session = TranslationResumeStore::Session::open(
            resumeConfiguration(unit), unit.output, m_inputs.forceRetranslate,
            unit.folder.throughFolder(QFileInfo(TranslationResumeStore::stateDirectory(unit.output)).fileName()));
        if (markerExisted) {
            resume.session->clearCompletedOutput();
        } else if (const std::optional<QString> verified = resume.session->hasVerifiedOutput()) {
            // A skipped unit still counts its output as completed, as a freshly written one would.
            registerCompletedOutput(*verified, unit.source);
            setItemNote(u"already translated, skipping"_qs);
            resume.alreadyTranslated = true;
            return resume;
        }
        resume.chunks = resume.session->reusableChunks();
    } catch (const std::exception&) {
        QuillmarshLog::translate.error(u"Translation resume state unavailable for "_qs + shownName(unit.source)
                                       + u": "_qs + errorDescription(std::current_exception())
                                       + u"; running without reuse"_qs);
        // Both are dropped together, since the failure may have come after the session was opened.
        resume.session.reset();
        resume.chunks.reset();
    }
    return resume;
}

ChunkReport TranslationJobRun::translatedSubtitles(const FileUnit& unit, const std::optional<ChunkResume>& resume)
{
    SubtitleRequest request;
    request.document = unit.text;
    request.sourceLanguage = m_inputs.sourceLanguage;
    request.targetLanguage = unit.target;
    request.server = m_inputs.backend;
    request.style = m_inputs.style;
    request.onActivity = activityCallback(std::make_shared<StallTick>(m_clock), ActivityVariant::perFile);
    request.resume = resume;
    // The outer callback runs on the worker. The queued one copies the two numbers and not `this`,
    // so it stays valid after the run is gone; it reads the item name on the main thread, giving a
    // note such as "item · 3/12".
    request.onProgress = [this](int done, int total) {
        m_onMain([done, total](TranslationJobController& controller) {
            const QString note = controller.currentItem() + separator + QString::number(done) + u'/'
                                 + QString::number(total);
            controller.apply([note](Published& p) { p.state.note = note; });
        });
    };
    return translateSubtitleBatches(request, m_token);
}

// `book` is an output parameter: it stays null for a shorter text, and the caller needs it
// afterwards for writeOutcome.
ChunkReport TranslationJobRun::translatedText(const FileUnit& unit, const std::optional<ChunkResume>& resume,
                                              const std::shared_ptr<PartialHolder>& holder,
                                              std::shared_ptr<BookContextBox>& book)
{
    auto tick = std::make_shared<StallTick>(m_clock);
    const Server& backend = m_inputs.backend;
    // Counted in graphemes, so a letter with a combining accent is one character. The same measure
    // serves the limits below and the speed note.
    const qsizetype characters = graphemeCount(unit.text);
    // The single-request limit depends on the model family. The flag only chooses the wording of
    // the notes here; it is not passed in the request.
    const bool wholeFile =
        characters <= (isGemmaFamily(backend) ? gemmaSingleRequestCharacters : singleRequestCharacters);
    // Runs before the partial callback is made, so the time spent on the pre-scan does not lower
    // the writing speed shown.
    if (characters > longWorkCharacters)
        book = prescannedBookContext(unit);
    ChunkedRequest request;
    request.text = unit.text;
    request.sourceLanguage = m_inputs.sourceLanguage;
    request.targetLanguage = unit.target;
    request.server = backend;
    request.maxChunkCharacters = chunkCharacters;
    request.thinking = m_inputs.thinking;
    request.style = m_inputs.style;
    request.numCtx = bookNumCtx(backend);
    request.bookContext = book;
    request.onActivity = activityCallback(tick, ActivityVariant::perFile);
    request.onPartial = partialCallback(unit, holder, characters, wholeFile);
    request.resume = resume;
    request.onProgress = [this, wholeFile](int done, int total) {
        const QString text = wholeFile ? localizedFromDefaults(u"translating whole file"_qs)
                                       : localizedNote(u"chunk %d/%d"_qs, {QString::number(done), QString::number(total)});
        m_onMain([text](TranslationJobController& controller) {
            const QString note = controller.currentItem() + separator + text;
            controller.apply([note](Published& p) { p.state.note = note; });
        });
    };
    return translateChunked(request, m_token);
}

// The pinned pairs are merged before the scan starts, so the book holds them even when the scan
// finds nothing.
std::shared_ptr<BookContextBox> TranslationJobRun::prescannedBookContext(const FileUnit& unit)
{
    BookContext context;
    context.maxTerms = 150;
    auto book = std::make_shared<BookContextBox>(context);
    const GlossaryPairs pinned = loadPinnedGlossary(unit.source, unit.output);
    if (!pinned.empty())
        book->mergeGlossary(pinned);
    setItemNote(u"pre-scanning names…"_qs);
    const GlossaryPairs found =
        prescanGlossary(unit.text, m_inputs.sourceLanguage, unit.target, m_inputs.backend, m_token);
    if (!found.empty())
        book->mergeGlossary(found);
    return book;
}

PartialCallback TranslationJobRun::partialCallback(const FileUnit& unit, std::shared_ptr<PartialHolder> holder,
                                                   qsizetype characters, bool wholeFile)
{
    // Shared, because a std::function may be copied: all copies must count against one gate, or
    // each would flush at its own pace.
    auto gate = std::make_shared<PartialFlushGate>(m_clock);
    const Clock::TimePoint startedAt = m_clock.now();
    return [this, holder = std::move(holder), gate, &folder = unit.folder, partial = unit.outputName + u".partial"_qs, characters,
            startedAt, wholeFile](const QString& sofar) {
        // Stored before the gate is asked, so the holder has the newest text even when the file
        // beside the output lags behind.
        holder->set(sofar);
        const qsizetype written = graphemeCount(sofar);
        if (!gate->shouldFlush(written))
            return;
        // Written on the worker under the output's full name plus ".partial", as in
        // "a.txt.partial", so the output itself is untouched until the outcome.
        writeTextIgnoringFailure(folder, partial, sofar);
        const double elapsed = std::chrono::duration<double>(m_clock.now() - startedAt).count();
        m_onMain([characters, written, elapsed, wholeFile](TranslationJobController& controller) {
            const QString note = controller.currentItem() + separator + speedNote(characters, written, elapsed, wholeFile);
            controller.apply([note](Published& p) { p.state.note = note; });
        });
    };
}

} // namespace qm
