// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/ChatProtocol.h"
#include "translation/engine/ChunkReport.h"
#include "translation/engine/ChunkResume.h"
#include "translation/engine/Server.h"
#include "translation/engine/Style.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/jobs/TranslationJobTally.h"
#include "translation/jobs/TranslationResumeStoreSession.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

class Clock;
class DocumentReader;
class StallTick;
class TranslationJobEnding;
class TranslationOutputFolder;
class UserDefaults;
class NotificationCenter;
class PartialHolder;
namespace TranslationEngine {
class BookContextBox;
}

// One job from its collected inputs to its ending, on the controller's
// worker: every file in order, every target of each file in order, each unit
// translated, skipped, resumed or failed with its files beside the source.
// Published state reaches the controller only by queued calls; the run keeps
// its own copy of what it reads back (counts, outputs, the last failure).
class TranslationJobRun {
public:
    // The main-thread work the run hands over: a change of the controller.
    using MainThreadCall = std::function<void(std::function<void(TranslationJobController&)>)>;

    struct Inputs {
        QStringList files;
        std::optional<QString> sourceLanguage;
        QStringList targets;
        bool thinking = false;
        TranslationEngine::Style style = TranslationEngine::Style::natural;
        TranslationEngine::Server backend;
        bool forceRetranslate = false;
        QString kindTag = QStringLiteral("translate");
    };

    // `documents` may be none: each file to read then fails with its name.
    TranslationJobRun(Inputs inputs, Clock& clock, UserDefaults& defaults, NotificationCenter& notifications,
                      const DocumentReader* documents, MainThreadCall onMain,
                      std::shared_ptr<const std::atomic_bool> cancelled, std::stop_token token);

    // Runs the whole job; never throws. Its last step ends the run on the
    // main thread.
    void run();

    // --- what the unit steps and the book path share ---
    bool stopped() const;
    std::stop_token token() const { return m_token; }
    std::shared_ptr<const std::atomic_bool> cancelledFlag() const { return m_cancelled; }
    Clock& clock() const { return m_clock; }
    const Inputs& inputs() const { return m_inputs; }
    bool keepFormat() const;
    // The text of a source file through the documents' reader, stopped by the
    // job's token; throws what the reader throws.
    QString extractText(const QString& path) const;
    // Seconds since the job started.
    double elapsedSeconds() const;
    const QString& currentItem() const { return m_currentItem; }
    // `currentItem`, else the file's name.
    QString itemOr(const QString& path) const;
    void setNote(const QString& note);
    // `currentItem` · text, where text is looked up in the interface language.
    void setItemNote(const QString& key);
    void addFailedUnit();
    // A failed unit whose document was refused for safety: it fails the same
    // way on every run, so it is not offered for another.
    void addRefusedUnit();
    // `cause`: the failure's known cause, which names it whatever the words.
    void recordFailure(const std::optional<QString>& message, const std::optional<QString>& code,
                       const std::optional<QString>& context, std::optional<FailureCause> cause = std::nullopt);
    // The output joins the completed outputs and its ownership receipt is
    // written (a failure only logged).
    void registerCompletedOutput(const QString& output, const QString& source);
    // The error marker beside the output `outputName` in `folder`; when it
    // cannot be written the note shows the message with a warning sign.
    void writeErrorMarker(const TranslationOutputFolder& folder, const QString& outputName, const QString& message);
    // Whether `output` may be written for `source`: nothing is there, or a
    // record proves this application wrote it. Otherwise the unit fails with
    // a message asking the user to move the file, which is left as it is.
    bool mayWrite(const QString& source, const QString& output);
    // The unit fails without writing: its output folder is refused.
    void refuseWrite(const QString& source, const QString& description);
    // The model-activity callback of one file, book or fallback.
    enum class ActivityVariant { perFile, bookChapter, fallback };
    std::function<void()> activityCallback(std::shared_ptr<StallTick> tick, ActivityVariant variant);
    void publish(std::function<void(TranslationJobController::Published&)> change);
    void onMain(std::function<void(TranslationJobController&)> work) { m_onMain(std::move(work)); }
    // The usage record "job.<kind>.<outcome>" with the job's own tags.
    void recordUsage(const QString& outcome, QMap<QString, double> numbers, QMap<QString, QString> extraTags);
    // `elapsedSeconds`, to a tenth.
    double seconds() const;
    const TranslationJobTally& tally() const { return m_tally; }

private:
    struct FileUnit;
    struct FileResume;
    // One unit: the file's translation into `target`, by the steps below.
    void translateFile(const QString& source, const QString& target);
    // Whether the unit's output folder opened into `opened`: a target that is
    // no language code, or a link in the folder's place, fails the unit.
    bool openOutputFolder(const QString& source, const QString& target, std::optional<TranslationOutputFolder>& opened);
    // The source's text; none when the read was stopped or failed (the
    // failure recorded).
    std::optional<QString> extractedText(const QString& source, const TranslationOutputFolder& folder);
    // The unit with the name and path of the output its format gives.
    FileUnit fileUnit(const QString& source, const QString& target, const TranslationOutputFolder& folder, bool keep,
                      QString text);
    // What the resume state is kept for: the source, its text, the output
    // and the settings and runtime that translate it.
    TranslationResumeStore::Configuration resumeConfiguration(const FileUnit& unit) const;
    // The unit's resume state, opened (a new error marker clears its
    // completion; a verified output ends the unit as done).
    FileResume resumeOf(const FileUnit& unit);
    TranslationEngine::ChunkReport translatedSubtitles(const FileUnit& unit,
                                                       const std::optional<TranslationEngine::ChunkResume>& resume);
    // The text in chunks; a long one with the book context of its names,
    // which goes to `book` (its glossary is written beside the output).
    TranslationEngine::ChunkReport translatedText(const FileUnit& unit,
                                                  const std::optional<TranslationEngine::ChunkResume>& resume,
                                                  const std::shared_ptr<PartialHolder>& holder,
                                                  std::shared_ptr<TranslationEngine::BookContextBox>& book);
    // The book context with the pinned glossary and the names the pre-scan found.
    std::shared_ptr<TranslationEngine::BookContextBox> prescannedBookContext(const FileUnit& unit);
    // The partial translation kept in `holder`, and written beside the output
    // and shown with the writing speed as often as the flush gate lets it.
    TranslationEngine::PartialCallback partialCallback(const FileUnit& unit, std::shared_ptr<PartialHolder> holder,
                                                       qsizetype characters, bool wholeFile);
    void extractionFailed(const QString& source, const TranslationOutputFolder& folder, const std::exception_ptr& error);
    void writeOutcome(const TranslationOutputFolder& folder, const QString& source, const QString& output,
                      const TranslationEngine::ChunkReport& report,
                      const std::shared_ptr<TranslationResumeStore::Session>& session,
                      const std::shared_ptr<TranslationEngine::BookContextBox>& book);
    void failedOutcome(const TranslationOutputFolder& folder, const QString& source, const QString& output,
                       const std::exception_ptr& error, const QString& partialText);
    void reportStopped(const QString& partial);

    TranslationJobEnding ending();
    QMap<QString, QString> jobTags() const;

    const Inputs m_inputs;
    Clock& m_clock;
    UserDefaults& m_defaults;
    NotificationCenter& m_notifications;
    const DocumentReader* const m_documents;
    const MainThreadCall m_onMain;
    const std::shared_ptr<const std::atomic_bool> m_cancelled;
    const std::stop_token m_token;
    const std::chrono::steady_clock::time_point m_startedAt;

    QString m_currentItem;
    TranslationJobTally m_tally;
};

} // namespace qm
