// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/view/FeedbackSheetModel.h"

#include "base/RequiredCollaborator.h"
#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "health/FeedbackJson.h"
#include "health/FeedbackPayload.h"
#include "health/FeedbackRawValues.h"
#include "health/FeedbackSubmissionError.h"
#include "health/ProductHealth.h"
#include "health/view/FeedbackTexts.h"
#include "ui/InterfaceLanguage.h"

#include <QDesktopServices>
#include <QUrl>

#include <algorithm>

namespace qm {

// Holds the draft the user edits and shows it beside the queue, receipts and consents that
// ProductHealth keeps. Edits go into the draft; send() turns it into a ticket and hands it to
// ProductHealth, whose change signal brings the result back into both lists and the bound
// properties. The id of the last submission links the notice on the sheet to its item in the queue
// and later to its receipt. The configuration is fixed at construction and decides whether the
// texts speak of a server at all. shown() has to run when the sheet appears, because it sets the
// draft's area and starts ProductHealth.
FeedbackSheetModel::FeedbackSheetModel(FeedbackContext openedFrom, Environment environment, QObject* parent)
    : QObject(parent), m_health(requiredCollaborator(environment.health, "FeedbackSheetModel", "product health")),
      m_configuration(environment.configuration ? *environment.configuration : HealthConfiguration::bundled()),
      m_openUrl(environment.openUrl ? std::move(environment.openUrl)
                                    : [](const QUrl& url) { QDesktopServices::openUrl(url); }),
      m_openedFrom(openedFrom)
{
    // The rows are refilled before the signal goes out, so a heading's count and the list under it
    // agree when the view reads them.
    connect(&m_health, &ProductHealth::changed, this, [this] {
        refreshLists();
        emit changed();
    });
    // Resetting the lists makes views read the row texts again. Both signals are needed:
    // textsChanged covers the fixed texts and picker labels, changed covers headings and notices
    // that mix words with state.
    InterfaceLanguage::followChanges(this, [this] {
        refreshLists();
        emit textsChanged();
        emit changed();
    });
    refreshLists();
}

// A position in this list is the index the area picker exchanges with contextIndex() and
// setContextIndex(), so labels, getter and setter must share it.
QList<FeedbackContext> FeedbackSheetModel::pickableContexts()
{
    QList<FeedbackContext> contexts;
    for (const FeedbackContext context : allFeedbackContexts()) {
        if (context != FeedbackContext::website)
            contexts.append(context);
    }
    return contexts;
}

// The three replacements keep their usual keys, so the view binds to "queueCaption" and the like
// without asking whether there is a server.
QVariantMap FeedbackSheetModel::texts() const
{
    QVariantMap texts = FeedbackTexts::all();
    // Without a support server nothing is retried: the queue's caption says so.
    // Nor does anything leave the computer: the privacy texts say where a
    // report goes only where there is a server for it to go to.
    if (!hasServer()) {
        texts.insert(QStringLiteral("queueCaption"), FeedbackTexts::text(QStringLiteral("queueCaptionNoServer")));
        texts.insert(QStringLiteral("privacyNotice"), FeedbackTexts::text(QStringLiteral("privacyNoticeNoServer")));
        texts.insert(QStringLiteral("privacyNote"), FeedbackTexts::text(QStringLiteral("privacyNoteNoServer")));
    }
    return texts;
}

bool FeedbackSheetModel::hasServer() const
{
    return !m_configuration.feedbackEndpoint.isEmpty();
}

void FeedbackSheetModel::setSelectedTab(int tab)
{
    QM_EXPECT_MAIN_THREAD();
    if (tab == m_selectedTab)
        return;
    m_selectedTab = tab;
    emit changed();
}

QStringList FeedbackSheetModel::kindLabels() const
{
    QStringList labels;
    for (const FeedbackKind kind : allFeedbackKinds)
        labels.append(FeedbackTexts::kindLabel(kind));
    return labels;
}

QStringList FeedbackSheetModel::contextLabels() const
{
    QStringList labels;
    for (const FeedbackContext context : pickableContexts())
        labels.append(FeedbackTexts::contextLabel(context));
    return labels;
}

// The getter returns the kind's numeric value while this looks the kind up by position, so
// allFeedbackKinds must stay in the order of the enum. An index outside the list, such as -1 for
// no selection, leaves the draft as it was.
void FeedbackSheetModel::setKindIndex(int index)
{
    QM_EXPECT_MAIN_THREAD();
    if (index < 0 || index >= static_cast<int>(allFeedbackKinds.size()))
        return;
    m_draft.kind = allFeedbackKinds[static_cast<size_t>(index)];
    emit changed();
}

// Gives -1 when the draft's area is not pickable.
int FeedbackSheetModel::contextIndex() const
{
    return static_cast<int>(pickableContexts().indexOf(m_draft.context));
}

void FeedbackSheetModel::setContextIndex(int index)
{
    QM_EXPECT_MAIN_THREAD();
    const QList<FeedbackContext> contexts = pickableContexts();
    if (index < 0 || index >= contexts.size())
        return;
    m_draft.context = contexts[index];
    emit changed();
}

// An unchanged text returns early, so a field that writes back what it just read causes no further
// signal.
void FeedbackSheetModel::setMessage(const QString& message)
{
    QM_EXPECT_MAIN_THREAD();
    if (message == m_draft.message)
        return;
    m_draft.message = message;
    emit changed();
}

void FeedbackSheetModel::setEmail(const QString& email)
{
    QM_EXPECT_MAIN_THREAD();
    if (email == m_draft.email)
        return;
    m_draft.email = email;
    emit changed();
}

void FeedbackSheetModel::setIncludeDiagnostics(bool include)
{
    QM_EXPECT_MAIN_THREAD();
    m_draft.includeDiagnostics = include;
    emit changed();
}

QString FeedbackSheetModel::counterText() const
{
    // The typed text as it stands, in UTF-16 units.
    return QString::number(m_draft.message.size()) + QStringLiteral(" / 6000");
}

bool FeedbackSheetModel::counterOverLimit() const
{
    // Counts UTF-16 units, so an emoji outside the basic plane counts as 2. A message exactly at
    // the limit is still accepted here.
    return m_draft.message.size() > FeedbackTicket::maxMessageUnits;
}

// preview(), canSend() and send() all build through here, so they judge the draft by the same
// rules. The installation id, metadata, recent errors and time are asked for afresh on each call.
FeedbackTicket FeedbackSheetModel::makeTicket() const
{
    return m_draft.makeTicket(m_health.installationID(), m_health.metadata(), m_health.recentDiagnostics(),
                              m_health.now());
}

QString FeedbackSheetModel::preview() const
{
    try {
        const std::optional<QByteArray> body = FeedbackPayload(makeTicket()).requestBody();
        return body ? QString::fromUtf8(*body) : QString();
    } catch (const FeedbackSubmissionError&) {
        // A draft that cannot become a ticket yet, still shows the metadata that would go with it.
        return QString::fromUtf8(feedbackjson::write(FeedbackMetadata::current(interfaceLanguageCode()).toJson()));
    }
}

bool FeedbackSheetModel::storageFailed() const
{
    return m_health.storageFailed();
}

// Builds a ticket and drops it: the draft is sendable exactly when makeTicket() does not throw,
// provided storage works.
bool FeedbackSheetModel::canSend() const
{
    if (m_health.storageFailed())
        return false;
    try {
        makeTicket();
        return true;
    } catch (const FeedbackSubmissionError&) {
        return false;
    }
}

bool FeedbackSheetModel::canRetry() const
{
    return hasServer() && !m_health.queue().isEmpty() && !m_health.sendingID();
}

bool FeedbackSheetModel::submissionReceived() const
{
    // The id is tested first, so the search runs only after a submission from this sheet.
    return m_submissionID && std::ranges::any_of(m_health.history(), [&](const FeedbackReceipt& r) { return r.id == *m_submissionID; });
}

// Receipts are searched before the queue, so a confirmation wins if the item is in both. An item
// in neither, for example one deleted from the queue, gives no notice.
QString FeedbackSheetModel::submissionNotice() const
{
    if (!m_submissionID)
        return {};
    for (const FeedbackReceipt& receipt : m_health.history()) {
        if (receipt.id == *m_submissionID)
            return FeedbackTexts::text(QStringLiteral("receivedPrefix")) + receipt.receiptID;
    }
    const bool queued = std::ranges::any_of(m_health.queue(), [&](const FeedbackQueueItem& i) { return i.id() == *m_submissionID; });
    if (!queued)
        return {};
    // Without a support server nothing retries: the message stays here.
    if (!hasServer())
        return FeedbackTexts::text(QStringLiteral("notSentNotice"));
    return FeedbackTexts::text(QStringLiteral("queuedNotice"));
}

bool FeedbackSheetModel::diagnosticsEnabled() const
{
    return m_health.diagnosticsEnabled();
}

// Emits nothing itself; the switch is read again when ProductHealth reports a change.
void FeedbackSheetModel::setDiagnosticsEnabled(bool enabled)
{
    QM_EXPECT_MAIN_THREAD();
    if (enabled != m_health.diagnosticsEnabled())
        m_health.setConsent(FeedbackChannel::diagnostics, enabled);
}

bool FeedbackSheetModel::usageEnabled() const
{
    return m_health.usageEnabled();
}

void FeedbackSheetModel::setUsageEnabled(bool enabled)
{
    QM_EXPECT_MAIN_THREAD();
    if (enabled != m_health.usageEnabled())
        m_health.setConsent(FeedbackChannel::usage, enabled);
}

QString FeedbackSheetModel::queueHeading() const
{
    return FeedbackTexts::text(QStringLiteral("queueHeading")) + QStringLiteral(" · ") + QString::number(m_health.queue().size());
}

QString FeedbackSheetModel::historyHeading() const
{
    return FeedbackTexts::text(QStringLiteral("historyHeading")) + QStringLiteral(" · ")
           + QString::number(m_health.history().size());
}

bool FeedbackSheetModel::queueEmpty() const
{
    return m_health.queue().isEmpty();
}

bool FeedbackSheetModel::historyEmpty() const
{
    return m_health.history().isEmpty();
}

void FeedbackSheetModel::setConfirmingClear(bool confirming)
{
    QM_EXPECT_MAIN_THREAD();
    if (confirming == m_confirmingClear)
        return;
    m_confirmingClear = confirming;
    emit changed();
}

void FeedbackSheetModel::refreshLists()
{
    m_queue.setItems(m_health.queue(), m_health.sendingID(), hasServer());
    m_history.setReceipts(m_health.history());
}

void FeedbackSheetModel::shown()
{
    QM_EXPECT_MAIN_THREAD();
    // The website area is missing from the picker, so a sheet opened from there starts at general.
    m_draft.context = m_openedFrom == FeedbackContext::website ? FeedbackContext::general : m_openedFrom;
    m_health.start();
    emit changed();
}

void FeedbackSheetModel::send()
{
    QM_EXPECT_MAIN_THREAD();
    FeedbackTicket ticket;
    try {
        ticket = makeTicket();
    } catch (const FeedbackSubmissionError&) {
        // An unfinished draft ends quietly, since canSend() is already false for it. The next
        // block differs: there the ticket was valid but could not be queued, so the user is told
        // and the text is kept.
        return;
    }
    try {
        m_submissionID = m_health.submit(ticket);
    } catch (const FeedbackSubmissionError&) {
        m_formError = FeedbackTexts::text(QStringLiteral("sendFailure"));
        emit changed();
        return;
    }
    m_formError.clear();
    m_draft.message.clear();
    // The next message needs its own id, or it would share the one just queued. Kind, area and
    // email stay for a follow-up message.
    m_draft.ticketID = QUuid::createUuid();
    m_selectedTab = 1;
    emit changed();
}

void FeedbackSheetModel::retry()
{
    QM_EXPECT_MAIN_THREAD();
    if (canRetry())
        m_health.retryPending();
}

void FeedbackSheetModel::removeQueued(const QString& id)
{
    QM_EXPECT_MAIN_THREAD();
    m_health.removeQueued(feedbackjson::parseUuid(id));
}

// Keeps a copy of the body, so the preview stays readable if the item leaves the queue meanwhile.
// An unknown id changes nothing.
void FeedbackSheetModel::viewData(const QString& id)
{
    QM_EXPECT_MAIN_THREAD();
    const QUuid wanted = feedbackjson::parseUuid(id);
    for (const FeedbackQueueItem& item : m_health.queue()) {
        if (item.id() != wanted)
            continue;
        const std::optional<QByteArray> body = item.payload.requestBody();
        // A missing body still opens the preview, with empty text, because previewShown() asks
        // whether a value is set.
        m_pendingPreview = body ? QString::fromUtf8(*body) : QString();
        emit changed();
        return;
    }
}

void FeedbackSheetModel::closePreview()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_pendingPreview)
        return;
    m_pendingPreview.reset();
    emit changed();
}

void FeedbackSheetModel::clearQueue()
{
    QM_EXPECT_MAIN_THREAD();
    // Cleared first, so a change signal raised during the call below already finds the
    // confirmation closed.
    m_confirmingClear = false;
    m_health.clearQueue();
    emit changed();
}

void FeedbackSheetModel::clearHistory()
{
    QM_EXPECT_MAIN_THREAD();
    m_health.clearHistory();
}

void FeedbackSheetModel::open(const QUrl& url)
{
    if (url.isValid() && !url.isEmpty())
        m_openUrl(url);
}

void FeedbackSheetModel::openEmail()
{
    QM_EXPECT_MAIN_THREAD();
    // The address is checked here because "mailto:" alone is a valid, non-empty URL and would pass
    // the test in open().
    if (!m_configuration.supportEmail.isEmpty())
        open(QUrl(QStringLiteral("mailto:") + m_configuration.supportEmail));
}

void FeedbackSheetModel::openChat()
{
    QM_EXPECT_MAIN_THREAD();
    open(m_configuration.supportChat);
}

void FeedbackSheetModel::openPrivacy()
{
    QM_EXPECT_MAIN_THREAD();
    open(m_configuration.privacyPolicy);
}

void FeedbackSheetModel::close()
{
    QM_EXPECT_MAIN_THREAD();
    emit closeRequested();
}

} // namespace qm
