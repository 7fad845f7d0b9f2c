// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/store/ResearchPartReviewer.h"

#include "base/text/Graphemes.h"
#include "research/ResearchEngine.h"
#include "research/ResearchEngineFailure.h"
#include "research/ResearchPassageSelector.h"
#include "research/store/ResearchModelAccess.h"
#include "research/store/ResearchStore.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace qm {

namespace {

using Failure = ResearchEngine::Failure;

// These four cases mean that the model's reply did not hold up against the part, so another
// request may still help. A failure of another case ends the review without a repair turn.
bool isRecoverable(const Failure& failure)
{
    using Case = Failure::Case;
    const Case c = failure.failureCase();
    return c == Case::invalidEvidence || c == Case::quoteNotFound || c == Case::ambiguousQuote
           || c == Case::invalidResponse;
}

} // namespace

ResearchPartReviewer::ResearchPartReviewer(ResearchStore& store) : ResearchStorePart(store) {}

ResearchPartReviewer::~ResearchPartReviewer() = default;

// One review in progress: its inputs, the first request's prompt and reply.
struct ResearchPartReviewer::PartReview {
    // The inputs are held by value because the review outlives the call to reviewPart; the
    // callbacks share this object until `done` has run.
    ResearchChunk part;
    ResearchSource source;
    QString topic;
    ReviewMethod method = ReviewMethod::passageSelection;
    Server backend;
    QUuid jobID;
    CompletionPolicy policy;
    // True for a whole part of the scan, false for the excerpts cut from it, so a part is split
    // one level deep at most.
    bool maySplit = false;
    std::stop_token token;
    Completion<std::vector<ResearchEvidence>> done;
    QString prompt;
    // Set by repairPart and reported when the repaired reply selects nothing and the part may not
    // be split.
    std::exception_ptr firstFailure;

    // A path through the review ends in one finish or one fail, so `done` runs once as long as the
    // model access calls back once.
    void finish(std::vector<ResearchEvidence> passages) { done({std::move(passages), nullptr}); }
    void fail(std::exception_ptr error) { done({std::nullopt, std::move(error)}); }
};

QString ResearchPartReviewer::repairData(const QString& rejectedResponse, const QString& validationIssue)
{
    // QJsonObject keeps its keys sorted: "rejected_response" comes first.
    const QJsonObject data{{"rejected_response", leadingGraphemes(rejectedResponse, rejectedResponseCharacters)},
                           {"validation_issue", validationIssue}};
    // Compact JSON escapes line breaks, so the rejected reply stays on one line below the
    // REPAIR_DATA heading.
    return QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
}

void ResearchPartReviewer::reviewPart(const ResearchChunk& part, const ResearchSource& source, const QString& topic,
                               ReviewMethod method, const Server& backend, const QUuid& jobID,
                               const CompletionPolicy& policy, bool maySplit, std::stop_token token,
                               Completion<std::vector<ResearchEvidence>> done)
{
    QM_EXPECT_MAIN_THREAD();
    auto review = std::make_shared<PartReview>();
    review->part = part;
    review->source = source;
    review->topic = topic;
    review->method = method;
    review->backend = backend;
    review->jobID = jobID;
    review->policy = policy;
    review->maySplit = maySplit;
    review->token = token;
    review->done = std::move(done);
    // The prompt must match the parser that checkReply picks from the same method; the text is
    // kept because the repair turn builds on it.
    review->prompt = method == ReviewMethod::passageSelection
                         ? ResearchPassageSelector::selectionPrompt(topic, part, source.sections)
                         : ResearchEngine::extractionInput(topic, part);
    if (policy.thinking)
        m_store.updateProgress(QString::fromUtf8(ResearchModelAccess::thinkingKey), jobID);
    QPointer<ResearchPartReviewer> self(this);
    m_store.model().generate(QString::fromUtf8(reviewSystemPrompt), review->prompt, backend, jobID, policy, token,
             [self, review](ResearchOutcome<QString> reply) {
                 // If the reviewer is gone when a good reply arrives, there is no error to pass
                 // on, so the caller gets a cancellation. `done` is called in either case.
                 if (!reply.succeeded() || !self) {
                     review->fail(reply.error ? reply.error : std::make_exception_ptr(CancellationError()));
                     return;
                 }
                 self->checkReply(review, *reply.value, false);
             });
}

// Verifies a reply of the first request or of the repair turn and decides what follows.
void ResearchPartReviewer::checkReply(std::shared_ptr<PartReview> review, const QString& reply, bool isRepair)
{
    // A reply that arrives after a stop is dropped before it is parsed, so it adds no passages.
    if (review->token.stop_requested()) {
        review->fail(std::make_exception_ptr(CancellationError()));
        return;
    }
    m_store.updateProgress(QString::fromUtf8(verifyingKey), review->jobID);
    const bool selecting = review->method == ReviewMethod::passageSelection;
    std::vector<ResearchEvidence> passages;
    try {
        // Both parsers check the reply against the part and its source and throw a Failure when it
        // does not fit.
        passages = selecting ? ResearchPassageSelector::parseSelection(reply, review->part, review->source)
                             : ResearchEngine::parseExtraction(reply, review->part, review->source);
    } catch (const Failure& failure) {
        // The exception is passed on with its type, since the scan rethrows it to decide between
        // going on and ending.
        if (!isRecoverable(failure)) {
            review->fail(std::current_exception());
            return;
        }
        // The first recoverable failure buys one repair turn. The repaired reply comes back with
        // isRepair set, so it cannot lead here a second time.
        if (!isRepair) {
            repairPart(review, reply, std::current_exception());
            return;
        }
        // After a failed repair a selection may still be tried on smaller excerpts. A quotation
        // extraction, or an excerpt, ends with the failure of the repaired reply.
        if (selecting && review->maySplit)
            reviewExcerpts(review);
        else
            review->fail(std::current_exception());
        return;
    } catch (...) {
        review->fail(std::current_exception());
        return;
    }
    // An extraction without quotations is accepted as it is; the closer look below applies to
    // selections.
    if (!selecting || !passages.empty()) {
        review->finish(std::move(passages));
        return;
    }
    // An empty selection is an answer, except where a closer look was asked
    // for: under thinking, or after a repair.
    const bool closerLook = isRepair || review->policy.thinking;
    // A first review without thinking that selects nothing skips this and finishes empty; the same
    // reply under thinking sends a whole part to the excerpts.
    if (closerLook && review->maySplit) {
        reviewExcerpts(review);
        return;
    }
    // Here a repaired excerpt came back empty. Its first failure is reported, so that an invalid
    // reply cannot turn into "nothing found" and the scan leaves the part unprocessed.
    if (isRepair)
        review->fail(review->firstFailure);
    else
        review->finish({});
}

void ResearchPartReviewer::repairPart(std::shared_ptr<PartReview> review, const QString& rejected,
                               const std::exception_ptr& failure)
{
    review->firstFailure = failure;
    QString issue;
    try {
        // An exception_ptr has to be rethrown to be read. checkReply calls this from its Failure
        // handler, so no other type can escape the catch below.
        std::rethrow_exception(failure);
    } catch (const Failure& first) {
        issue = review->method == ReviewMethod::passageSelection
                    ? ResearchPassageSelector::validationIssue(rejected, review->part)
                    : first.message();
    }
    // The repair request repeats the first prompt in full and then adds the rejected reply and its
    // fault, so it does not lean on the earlier exchange.
    const QString prompt = review->prompt + QString::fromUtf8(repairBlock) + repairData(rejected, issue);
    m_store.updateProgress(QString::fromUtf8(ResearchModelAccess::thinkingKey), review->jobID);
    QPointer<ResearchPartReviewer> self(this);
    // The repair runs under the thorough policy, with thinking, whatever policy the first request
    // had.
    m_store.model().generate(QString::fromUtf8(reviewSystemPrompt), prompt, review->backend, review->jobID, thoroughReviewPolicy,
             review->token, [self, review](ResearchOutcome<QString> reply) {
                 if (!reply.succeeded() || !self) {
                     review->fail(reply.error ? reply.error : std::make_exception_ptr(CancellationError()));
                     return;
                 }
                 self->checkReply(review, *reply.value, true);
             });
}

void ResearchPartReviewer::reviewExcerpts(std::shared_ptr<PartReview> review)
{
    m_store.updateProgress(QString::fromUtf8(smallerExcerptsKey), review->jobID);
    std::vector<ResearchChunk> pieces;
    try {
        // The split can throw; the error is caught here because the callers are callbacks that
        // report through `done`.
        pieces = ResearchEngine::splitChunk(review->part, review->source);
    } catch (...) {
        review->fail(std::current_exception());
        return;
    }
    reviewNextExcerpt(std::move(review), std::move(pieces), 0, {});
}

// Walks the pieces one after another, each callback starting the next call. With two pieces it
// runs for index 0, 1 and 2, and the last call hands over what was found.
void ResearchPartReviewer::reviewNextExcerpt(std::shared_ptr<PartReview> review, std::vector<ResearchChunk> pieces,
                                      std::size_t index, std::vector<ResearchEvidence> found)
{
    // Tested before the stop, so a stop after the last piece does not discard a complete result.
    if (index >= pieces.size()) {
        review->finish(std::move(found));
        return;
    }
    if (review->token.stop_requested()) {
        review->fail(std::make_exception_ptr(CancellationError()));
        return;
    }
    // A copy, because `pieces` moves into the callback within the same call that takes the piece.
    const ResearchChunk piece = pieces[index];
    QPointer<ResearchPartReviewer> self(this);
    // A piece is not split again and is reviewed without thinking.
    reviewPart(piece, review->source, review->topic, ReviewMethod::passageSelection, review->backend, review->jobID,
               firstReviewPolicy, false, review->token,
               [self, review, pieces = std::move(pieces), index,
                found = std::move(found)](ResearchOutcome<std::vector<ResearchEvidence>> reviewed) mutable {
                   // One failed excerpt fails the whole part, and the passages of the earlier
                   // excerpts are dropped with it.
                   if (!reviewed.succeeded() || !self) {
                       review->fail(reviewed.error ? reviewed.error : std::make_exception_ptr(CancellationError()));
                       return;
                   }
                   // Passages keep the order of the pieces. Repeats are not removed here; the
                   // scan's mergePassages skips a range it already holds.
                   found.insert(found.end(), reviewed.value->begin(), reviewed.value->end());
                   self->reviewNextExcerpt(review, std::move(pieces), index + 1, std::move(found));
               });
}

} // namespace qm
