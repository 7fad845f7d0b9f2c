// SPDX-License-Identifier: GPL-3.0-or-later
// The citation check of a quick answer over retrieved passages: a draft
// passes when fully cited (or when it only asks the user to choose), gets one
// rewrite otherwise, and is replaced by a fixed sentence rather than shown
// with claims its sources cannot back.
#include "llm/query/LLMQuery.h"

#include "base/CancellationError.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "llm/MLXError.h"

#include <QRegularExpression>
#include <QStringList>

namespace qm {

namespace {

// Decides whether a drafted answer may be shown with its sources. acceptOrRepair has the builder
// check the draft's markers and returns at once when no retrieval was used, when the draft is
// fully cited, or when it is a clarification. Otherwise the engine gets one rewrite, checked
// against the same allowlist, and the result is either the rewritten text or the fixed sentence of
// verificationFailure. Full citation means at least one cited id, no rejected id and no uncited
// claim, so a draft without markers does not pass.
bool isFullyCited(const AssistantPromptBuilding::CitationCheck& check)
{
    return !check.citedIDs.isEmpty() && check.rejectedIDs.isEmpty() && check.uncitedClaimCount == 0;
}

// The offered citations the check found cited, in the check's order.
std::vector<AssistantRAGCitation> citedCitations(const AssistantPromptBuilding::CitationCheck& check,
                                                 const std::vector<AssistantRAGCitation>& offered)
{
    std::vector<AssistantRAGCitation> cited;
    for (const QString& id : check.citedIDs) {
        const auto found = std::find_if(offered.begin(), offered.end(),
                                        [&](const AssistantRAGCitation& citation) { return citation.id == id; });
        // An id that matches no offered citation is skipped, so the result can be shorter than
        // citedIDs.
        if (found != offered.end())
            cited.push_back(*found);
    }
    return cited;
}

// Used for the log line only; the user sees the fixed sentence instead. `error` must hold an
// exception, since rethrowing a null pointer is undefined.
QString descriptionOf(const std::exception_ptr& error)
{
    // The first matching handler wins, so LLMError has to come before std::exception, its base, to
    // be read through its own message().
    try {
        std::rethrow_exception(error);
    } catch (const MLXError& failure) {
        return failure.message();
    } catch (const LLMQuery::LLMError& failure) {
        return failure.message();
    } catch (const std::exception& failure) {
        return QString::fromStdString(failure.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// An ordinary result, not an exception. It carries no citations but still the validation version
// and the retrieval flag, as a checked answer does.
LLMQuery::AskResult verificationFailure()
{
    return {localizedFromDefaults(u"I couldn't verify the answer against the attached sources. Please try again; "
                                  u"your files were not sent anywhere."_qs),
            {}, LLMQuery::citationValidationVersion, true};
}

} // namespace

bool LLMQuery::isClarificationReply(const QString& text)
{
    // A carriage return and line feed pair is one line break.
    static const QRegularExpression lineBreak(u"\r\n|[\n\v\f\r\u0085\u2028\u2029]"_qs);
    const QStringList lines = text.trimmed().split(lineBreak);
    // The heading plus two or three options. "CLARIFY:", "1. The first talk", "2. The second talk"
    // makes three lines and passes; a blank line in between counts as a line and fails the prefix
    // test below.
    if (lines.size() != 3 && lines.size() != 4)
        return false;
    if (lines.front().trimmed().toUpper() != u"CLARIFY:")
        return false;
    // Starting at 1 skips the heading and makes the index equal to the number the option must
    // carry.
    for (qsizetype number = 1; number < lines.size(); ++number) {
        const QString option = lines.at(number).trimmed();
        const QString prefix = QString::number(number) + u". "_qs;
        // The limit covers the whole option, its "1. " included, which leaves 237 of the 240
        // characters for the wording. A citation marker disqualifies the reply, as it then claims
        // something from a source.
        if (!option.startsWith(prefix) || option.size() <= prefix.size()
            || graphemeCount(option, clarificationOptionCharacters + 1) > clarificationOptionCharacters || option.contains(u"[QM-CIT:"_qs))
            return false;
    }
    return true;
}

LLMQuery::AskResult LLMQuery::acceptOrRepair(AssistantPromptBuilding& builder, const QString& draft, const Prompt& prompt,
                                             const AssistantPromptBuilding::PromptPackage& package,
                                             const std::vector<AssistantRAGCitation>& offered,
                                             const std::optional<TranslationEngineServer>& server,
                                             const Services& services, std::stop_token token)
{
    // Checked even without retrieval, because the cleaned text and the cited list are returned in
    // that case too.
    const AssistantPromptBuilding::CitationCheck check =
        builder.validateCitationMarkers(draft, package.citationAllowlist);
    if (!package.retrievalWasUsed)
        return {check.cleanedText, citedCitations(check, offered), std::nullopt, false};
    if (isFullyCited(check) || isClarificationReply(check.cleanedText))
        return {check.cleanedText, citedCitations(check, offered), citationValidationVersion, true};

    // Sorting a copy leaves the package untouched and gives the same prompt text for the same ids
    // in whatever order they came.
    QStringList ids = package.citationAllowlist;
    ids.sort();
    // The original user prompt is repeated in full because the instruction refers to ids printed
    // beside its source blocks.
    const Prompt rewrite{
        prompt.system,
        prompt.user + u"\n\nDRAFT ANSWER:\n"_qs + check.cleanedText
            + u"\n\nRewrite the draft once so every factual claim taken from the retrieved material has an exact "
              u"adjacent citation marker from this allowlist: "_qs
            + ids.join(u", "_qs)
            + u". Use only ids already printed beside the source blocks. Do not invent ids or facts. Return only the "
              u"corrected answer."_qs};
    QString rewritten;
    try {
        rewritten = generateOnMainThread(rewrite, server, services, token);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // Tested before the failure is turned into an answer; otherwise a cancelled question would
        // end with the verification sentence. Once a stop is requested, whatever the engine threw
        // counts as cancellation.
        if (isCancellationError(error, token.stop_requested()))
            throw CancellationError();
        QuillmarshLog::listen.error(u"Quick Ask citation correction failed: "_qs + descriptionOf(error));
        return verificationFailure();
    }
    // The rewrite must be fully cited; the clarification exit is open to the first draft only.
    const AssistantPromptBuilding::CitationCheck second = builder.validateCitationMarkers(rewritten, package.citationAllowlist);
    if (isFullyCited(second))
        return {second.cleanedText, citedCitations(second, offered), citationValidationVersion, true};
    return verificationFailure();
}

} // namespace qm
