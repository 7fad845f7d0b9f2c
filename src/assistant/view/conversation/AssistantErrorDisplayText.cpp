// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/conversation/AssistantErrorDisplayText.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"

#include <QRegularExpression>
#include <QSet>

#include <array>

namespace qm::AssistantErrorDisplayText {
namespace {

// Every recognition of a stored text walks this list, so a message saved in a language that is
// missing here would not be matched.
constexpr std::array<const char*, 3> languages{"en", "ru", "es"};

// These English sentences serve twice: as keys for the current translation and as patterns that
// stored failures are compared with. Rewording one stops older messages from being recognised.
const QString ownWordsKey = u"Ask your question in your own words and attach the relevant sources. Quillmarsh will "
                            u"choose how to answer it."_qs;
const QString researchFallbackKey =
    u"Research could not be completed. Saved results are kept. Retry to continue."_qs;
const QString localFallbackKey = u"Local AI needs attention. Open Models & Quality to repair it."_qs;
// The "%d" is read out of the stored text and filled in again on display, so it must occur exactly
// once.
const QString unverifiedPartsKey = u"Some text parts could not be verified (%d). Saved passages are kept. Retry to "
                                   u"review only the remaining parts."_qs;
const QString unverifiedQuotationsKey = u"Some quotations could not be verified against the source. Saved passages "
                                        u"are kept. Retry to continue."_qs;

// Failures of single findings while passages are collected.
const std::array<const char*, 4> researchFindingFailureTexts{
    "Finding %d has an invalid quotation or explanation. This section remains unprocessed.",
    "Quotation %d could not be verified exactly in the source. This section remains unprocessed.",
    "Quotation %d occurs more than once; the model must identify its occurrence. This section remains unprocessed.",
    "The model did not return the required evidence JSON. This section remains unprocessed and can be retried.",
};

// Research failures shown as they are, in the interface language.
const std::array<const char*, 15> researchKnownErrorTexts{
    "Wait for notes to finish saving.",
    "Notes could not be saved. Your edits are kept here; try again before closing.",
    "Install the selected local AI in Models & Quality before starting research.",
    "Research is busy. Wait for the current task to finish.",
    "Enter a topic and select at least one readable source.",
    "Enter the exact word or phrase to count.",
    "The saved research could not be found. Choose it again.",
    "Collect passages in this chat before asking to analyze them.",
    "The selected sources changed. Collect passages from them before starting this analysis.",
    "This request does not match its saved research. Start a new research task.",
    "Enter an analysis question and include at least one passage.",
    "An attached research source is missing or unreadable. Attach it again.",
    "An attached research source could not be verified. Attach it again.",
    "The attachment does not match its research source. Import the original again.",
    "The section does not match its immutable source text.",
};

// Reads the number out of a text that otherwise equals the rendering. The rendering is split at
// "%d" and must give exactly two parts; with no placeholder or several, there is no match.
std::optional<int> countIn(const QString& text, const QString& rendering)
{
    const QStringList parts = rendering.split(u"%d"_qs);
    if (parts.size() != 2)
        return std::nullopt;
    // The sentences hold dots and parentheses, so both parts are escaped to match literally. The
    // anchors require the whole text: a sentence with "(12)" in place of "(%d)" gives 12, and the
    // same sentence with anything after it gives none.
    const QRegularExpression pattern(u"\\A"_qs + QRegularExpression::escape(parts.at(0)) + u"([0-9]{1,10})"_qs
                                     + QRegularExpression::escape(parts.at(1)) + u"\\z"_qs);
    if (!pattern.isValid())
        return std::nullopt;
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch() || match.captured(1).isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    // Ten digits can exceed an int, so the value is parsed as 64 bits and then bounded: 2147483647
    // passes, 2147483648 does not.
    if (!ok || value >= (qint64(1) << 31))
        return std::nullopt;
    return int(value);
}

} // namespace

std::optional<int> localizedCountMatch(const QString& text, const QString& key)
{
    for (const char* language : languages)
        if (const auto count = countIn(text, localizedForLanguage(key, QString::fromLatin1(language))))
            return count;
    return std::nullopt;
}

bool matchesLocalizedText(const QString& text, const QString& key)
{
    // A key with a placeholder never equals a stored text that has a number there, so it goes
    // through the count match. Other keys need exact equality, including case and punctuation.
    if (key.contains(u"%d"_qs))
        return localizedCountMatch(text, key).has_value();
    for (const char* language : languages)
        if (text == localizedForLanguage(key, QString::fromLatin1(language)))
            return true;
    return false;
}

// The checks run from the most specific wording to the fallback, and the first that applies wins.
// Only the last return sets fellBack, so a caller can tell a recognised failure from a replaced
// one.
DisplayedError errorDisplay(const CausedFailure& failure, bool isResearch)
{
    const QString& errorText = failure.message;
    // Tested before the settings are read, so this advice appears in the current language even
    // with model names shown. A failure that carries a cause skips it.
    if (!failure.cause && matchesLocalizedText(errorText, ownWordsKey))
        return {localized(ownWordsKey), false};
    const QString fallback = isResearch ? researchFallbackKey : localFallbackKey;
    const bool showModelNames = SettingsKeys::showModelNames.read();
    // With no fallback given, only a failure of a known cause or a message
    // worded for users comes back non-empty: anything else would have been
    // replaced by the fallback.
    const bool userWorded = !userFacingErrorMessage(failure, QString(), false).isEmpty();
    if (showModelNames || userWorded)
        return {userFacingErrorMessage(failure, fallback, showModelNames), false};
    if (isResearch) {
        // A message stored in Russian with the number 3 is shown in the current language, still
        // with 3.
        if (const auto count = localizedCountMatch(errorText, unverifiedPartsKey))
            return {formatPlaceholders(localized(unverifiedPartsKey), {QString::number(*count)}), false};
        // These name a single finding by its number. The reader gets one general sentence about
        // quotations instead, and the number is dropped.
        for (const char* key : researchFindingFailureTexts)
            if (matchesLocalizedText(errorText, QString::fromLatin1(key)))
                return {localized(unverifiedQuotationsKey), false};
        for (const char* key : researchKnownErrorTexts)
            if (matchesLocalizedText(errorText, QString::fromLatin1(key)))
                return {localized(QString::fromLatin1(key)), false};
    }
    return {localized(fallback), true};
}

QString errorDisplayText(const CausedFailure& failure, bool isResearch)
{
    return errorDisplay(failure, isResearch).text;
}

// The failure is tied to the message by equal text, so the message must also be a failed assistant
// answer with a research request or dossier. No last message gives false.
bool isResearchFailure(const QString& errorText, const std::optional<AssistantMessage>& lastMessage)
{
    return lastMessage && lastMessage->role == AssistantMessageRole::assistant
           && lastMessage->status == AssistantMessageStatus::failed && lastMessage->errorMessage == errorText
           && (lastMessage->researchRequest || lastMessage->researchDossierID);
}

std::optional<QString> researchFailureSummary(const AssistantMessage& message,
                                              const std::optional<ResearchDossier>& dossier)
{
    // The two kinds of nothing differ: no value lets messageDisplayText go on to the message's
    // ordinary text, while an empty string is itself shown as the body.
    if (message.role != AssistantMessageRole::assistant || message.status != AssistantMessageStatus::failed)
        return std::nullopt;
    if (!message.researchRequest && !message.researchDossierID)
        return std::nullopt;
    if (message.researchRequest && message.researchRequest->kind == AssistantResearchRequest::Kind::count)
        return QString();
    // The dossier recorded on the message takes precedence over the one its request named.
    const std::optional<QUuid> target =
        message.researchDossierID ? message.researchDossierID
                                  : (message.researchRequest ? message.researchRequest->dossierID : std::nullopt);
    // A missing dossier, or one belonging to another message, gives an empty body rather than
    // another research task's numbers.
    if (!dossier || !target || dossier->id != *target)
        return QString();
    // With processed IDs a, b, b, a total of 5 and 4 pieces of evidence, this reads "Reviewed
    // parts: 2 of 5 · Saved passages: 4".
    if (dossier->totalChunks > 0) {
        // A part scanned twice (a retry) counts once.
        const QSet<QString> reviewed(dossier->processedChunkIDs.begin(), dossier->processedChunkIDs.end());
        return formatPlaceholders(localized(u"Reviewed parts: %d of %d · Saved passages: %d"_qs),
                                  {QString::number(reviewed.size()), QString::number(dossier->totalChunks),
                                   QString::number(dossier->evidence.size())});
    }
    // Without a known total there is no share to report, so only the saved passages are counted.
    if (!dossier->evidence.empty())
        return formatPlaceholders(localized(u"%d saved passages"_qs), {QString::number(dossier->evidence.size())});
    return QString();
}

} // namespace qm::AssistantErrorDisplayText
