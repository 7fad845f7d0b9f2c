// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantNoticeCardsModel.h"

#include "ApprovalCardTone.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/view/conversation/AssistantApprovalCardText.h"
#include "assistant/view/conversation/AssistantErrorDisplayText.h"
#include "core/FailureCause.h"
#include "core/FeedbackContext.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/HelpWindowControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "ui/InterfaceLanguage.h"
#include "ui/QuillmarshStatusTone.h"
#include "ui/SettingsWatch.h"

#include <QLocale>

#include <algorithm>

namespace qm {
namespace {

std::optional<AssistantMessage> lastMessage(const AssistantStore& store)
{
    const AssistantMessage* last = store.lastMessage();
    if (last == nullptr)
        return std::nullopt;
    return *last;
}

// Memory in the interface language's number style with binary (1024) steps,
// the way a system reports its memory; a negative count reads as none.
QString memorySize(qint64 bytes)
{
    const QString language = interfaceLanguageCode();
    const QLocale locale(language == u"ru"   ? QLocale::Russian
                         : language == u"es" ? QLocale::Spanish
                                             : QLocale::English);
    return locale.formattedDataSize(std::max<qint64>(bytes, 0), 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

AssistantNoticeCardsModel::AssistantNoticeCardsModel(AssistantStore& store, UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_store(store), m_defaults(defaults)
{
    connect(&m_store, &AssistantStore::changed, this, &AssistantNoticeCardsModel::changed);
    // The wording switches at once with the technical-names setting and the
    // interface language, also for an error stored in another language.
    connect(new SettingsWatch(m_defaults,
                              {SettingsKeys::showModelNames.name(), SettingsKeys::listenCaptureMic.name(),
                               SettingsKeys::listenCaptureSystem.name()},
                              this),
            &SettingsWatch::changed, this, &AssistantNoticeCardsModel::changed);
    InterfaceLanguage::followChanges(this, [this] { emit changed(); });
}

AssistantNoticeCardsModel::~AssistantNoticeCardsModel() = default;

void AssistantNoticeCardsModel::setHelpWindow(std::shared_ptr<HelpWindowControl> helpWindow)
{
    m_helpWindow = std::move(helpWindow);
    emit changed();
}

bool AssistantNoticeCardsModel::showModelNames() const
{
    return SettingsKeys::showModelNames.read(m_defaults);
}

// ---- The download consent.

bool AssistantNoticeCardsModel::showsConsent() const
{
    return m_store.modelConsent().pendingModelDownload().has_value();
}

QString AssistantNoticeCardsModel::consentTitle() const
{
    const auto& consent = m_store.modelConsent().pendingModelDownload();
    if (!consent)
        return QString();
    return formatPlaceholders(localized(u"Download the assistant's language model (%@)?"_qs), {consent->sizeText});
}

QString AssistantNoticeCardsModel::consentDetail() const
{
    const auto& consent = m_store.modelConsent().pendingModelDownload();
    if (!consent)
        return QString();
    const QString model = showModelNames() ? consent->modelLabel : localized(u"The selected local AI"_qs);
    return formatPlaceholders(localized(u"%@ is not on this computer yet. It is downloaded once and then works "
                                        u"offline; you can stop the download at any time."_qs),
                              {model});
}

QString AssistantNoticeCardsModel::consentDownloadLabel() const
{
    const auto& consent = m_store.modelConsent().pendingModelDownload();
    return consent ? formatPlaceholders(localized(u"Download %@"_qs), {consent->sizeText}) : QString();
}

void AssistantNoticeCardsModel::downloadModel()
{
    if (m_store.modelConsent().pendingModelDownload())
        m_store.modelConsent().approveModelDownload();
}

void AssistantNoticeCardsModel::declineDownload()
{
    if (m_store.modelConsent().pendingModelDownload())
        m_store.modelConsent().declineModelDownload();
}

// ---- The pending approval.

bool AssistantNoticeCardsModel::showsApproval() const
{
    return m_store.approvals().pendingApproval().has_value();
}

std::optional<AssistantApprovalCardText> AssistantNoticeCardsModel::approvalCard() const
{
    const auto& proposal = m_store.approvals().pendingApproval();
    if (!proposal)
        return std::nullopt;
    // The sources a start would capture, by the rule Listen Mode starts with:
    // with both switches off it still hears the system.
    const bool microphone = SettingsKeys::listenCaptureMic.read(m_defaults);
    const AssistantApprovalCardText::ListenSources listen{
        microphone, SettingsKeys::listenCaptureSystem.read(m_defaults) || !microphone};
    return AssistantApprovalCardText::of(*proposal, showModelNames(), listen);
}

QString AssistantNoticeCardsModel::approvalTitle() const
{
    const auto card = approvalCard();
    return card ? card->title : QString();
}

QString AssistantNoticeCardsModel::approvalDetail() const
{
    const auto card = approvalCard();
    return card ? card->detail : QString();
}

QString AssistantNoticeCardsModel::approvalTarget() const
{
    const auto card = approvalCard();
    return card ? card->targetText : QString();
}

QString AssistantNoticeCardsModel::approvalSymbol() const
{
    const auto card = approvalCard();
    return card ? card->symbol : QString();
}

int AssistantNoticeCardsModel::approvalTone() const
{
    const auto& proposal = m_store.approvals().pendingApproval();
    return static_cast<int>(proposal ? approvalCardTone(*proposal) : QuillmarshStatusTone::Information);
}

bool AssistantNoticeCardsModel::canApprove() const
{
    const auto card = approvalCard();
    return card && card->canApprove;
}

void AssistantNoticeCardsModel::approve()
{
    // A disabled button can still be pressed from outside the view (an
    // accessibility action, a script): the rule is held here too.
    if (canApprove())
        m_store.approvals().approvePendingApproval();
}

void AssistantNoticeCardsModel::decline()
{
    if (m_store.approvals().pendingApproval())
        m_store.approvals().declinePendingApproval();
}

// ---- The error row.

bool AssistantNoticeCardsModel::showsError() const
{
    return m_store.error().has_value();
}

QString AssistantNoticeCardsModel::errorText() const
{
    const std::optional<CausedFailure>& failure = m_store.error();
    if (!failure || failure->message.isEmpty())
        return QString();
    const QString& error = failure->message;
    // A known cause, carried on the line by the part that failed, reads as
    // its sentence in the language of the moment, whatever words and
    // language the failure came with; with model names shown, the failure's
    // own words name the model too.
    const bool research = AssistantErrorDisplayText::isResearchFailure(error, lastMessage(m_store));
    const AssistantErrorDisplayText::DisplayedError shown = AssistantErrorDisplayText::errorDisplay(*failure, research);
    // The store words its own refusals for the user ("Nothing was downloaded
    // …", "Nothing to retry …"), already in the interface language and free
    // of technical names. Hiding one behind "Local AI needs attention" would
    // send the user to repair what is not broken, so only a text that names
    // something technical falls back.
    if (!research && shown.fellBack && !containsTechnicalDetail(error))
        return error;
    return shown.text;
}

bool AssistantNoticeCardsModel::errorIsNote() const
{
    return m_store.errorMessageIsNote();
}

bool AssistantNoticeCardsModel::showsMemoryShortfall() const
{
    return m_store.memoryShortfall().has_value();
}

QString AssistantNoticeCardsModel::memoryLine() const
{
    const auto& shortfall = m_store.memoryShortfall();
    if (!shortfall)
        return QString();
    return formatPlaceholders(localized(u"Memory to start: %@ · available budget: %@"_qs),
                              {memorySize(shortfall->requiredBytes), memorySize(shortfall->availableBytes)});
}

bool AssistantNoticeCardsModel::showsCheckAndRetry() const
{
    if (!m_store.memoryShortfall())
        return false;
    const std::optional<AssistantMessage> last = lastMessage(m_store);
    return last && last->status == AssistantMessageStatus::failed;
}

bool AssistantNoticeCardsModel::canCheckAndRetry() const
{
    return showsCheckAndRetry() && !m_store.isGenerating();
}

bool AssistantNoticeCardsModel::canContactSupport() const
{
    // A failure of a known cause is one the user mends as its sentence says;
    // a note of the user's own choice has nothing to report.
    const std::optional<CausedFailure>& failure = m_store.error();
    return m_helpWindow != nullptr && failure && !errorIsNote() && failureActionsOf(*failure).contactSupport;
}

void AssistantNoticeCardsModel::checkAndRetry()
{
    if (!canCheckAndRetry())
        return;
    m_store.retryAnswer(lastMessage(m_store)->id);
}

void AssistantNoticeCardsModel::contactSupport()
{
    if (!m_helpWindow)
        return;
    const std::optional<AssistantMessage> last = lastMessage(m_store);
    m_helpWindow->open(last && last->researchRequest ? FeedbackContext::research : FeedbackContext::assistant);
}

void AssistantNoticeCardsModel::dismissError()
{
    m_store.setErrorMessage({});
}

} // namespace qm
