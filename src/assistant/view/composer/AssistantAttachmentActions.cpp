// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantAttachmentActions.h"

#include "assistant/chat/AssistantStore.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "llm/BuiltinModel.h"
#include "platform/UserDefaults.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

#include <algorithm>

namespace qm {

// Connects attachment chips to the chat store: it supplies their data and capability text, and
// passes on their actions. Store changes are forwarded as `changed`, while a new language or model
// goes through `textsChanged`, which also moves the revision on. Summaries and translations are
// handed to the store's approvals as proposals, and deletion goes to a callback set by the host.
AssistantAttachmentActions::AssistantAttachmentActions(AssistantStore& store, UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_defaults(defaults)
    , m_modelWatch(defaults, {SettingsKeys::builtinLLMModelRaw.name()})
{
    connect(&store, &AssistantStore::changed, this, &AssistantAttachmentActions::changed);
    InterfaceLanguage::followChanges(this, [this] { textsChanged(); });
    connect(&m_modelWatch, &SettingsWatch::changed, this, &AssistantAttachmentActions::textsChanged);
}

AssistantAttachmentActions::~AssistantAttachmentActions() = default;

// The id is written without braces, and the action methods parse that same text back into a QUuid.
QVariantMap AssistantAttachmentActions::cardData(const AssistantAttachment& attachment)
{
    return {
        {QStringLiteral("id"), attachment.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("displayName"), attachment.displayName},
        {QStringLiteral("kind"), QString::fromLatin1(assistantAttachmentKindRawValues[static_cast<size_t>(attachment.kind)])},
        {QStringLiteral("hasImage"), attachment.imageRelativePath.has_value()},
    };
}

bool AssistantAttachmentActions::isGenerating() const
{
    return m_store.isGenerating();
}

bool AssistantAttachmentActions::isReadyForInput() const
{
    return m_store.isReadyForInput();
}

QString AssistantAttachmentActions::capabilityLine(const QString& kind, bool hasImage) const
{
    // Only image attachments depend on the model; any other kind is described as extracted text
    // before the setting is read.
    if (kind != u"imageOCR"_qs)
        return localized(QStringLiteral("Local extracted text"));
    // A retired model id is read as the model that replaced it.
    const BuiltinModel model = BuiltinModels::resolve(SettingsKeys::builtinLLMModelRaw.read(m_defaults));
    // Both conditions are needed: a vision model cannot see an image of which no copy was kept, so
    // that case falls to the OCR text line.
    if (hasImage && BuiltinModels::readsImages(model))
        return localized(QStringLiteral("Image · the current local AI sees it"));
    return localized(QStringLiteral("OCR text only — the current local AI has no vision"));
}

void AssistantAttachmentActions::summarize(const QString& attachmentID)
{
    m_store.approvals().proposeSummarizeAttachment(QUuid(attachmentID));
}

void AssistantAttachmentActions::translate(const QString& attachmentID, const QString& englishWord)
{
    static const QStringList targets{QStringLiteral("English"), QStringLiteral("Russian"), QStringLiteral("Spanish")};
    // The comparison is exact and case-sensitive, so "english" or a translated language name
    // proposes nothing.
    if (!targets.contains(englishWord))
        return;
    m_store.approvals().proposeTranslateAttachment(QUuid(attachmentID), englishWord);
}

void AssistantAttachmentActions::requestDelete(const QString& attachmentID)
{
    // Does nothing while no callback is set or the store is not ready for input.
    if (m_deletionRequest && m_store.isReadyForInput())
        m_deletionRequest(attachmentID);
}

void AssistantAttachmentActions::unpend(const QString& attachmentID)
{
    const QUuid id(attachmentID);
    std::vector<QUuid> pending = m_store.pendingAttachmentIDs();
    // `std::remove` only moves the kept ids forward and returns the new end. For a, b, a without
    // a, b comes first and the two places after it are erased below.
    const auto removed = std::remove(pending.begin(), pending.end(), id);
    // The id was not pending, so the store is left alone and no needless write is made.
    if (removed == pending.end())
        return;
    pending.erase(removed, pending.end());
    m_store.setPendingAttachmentIDs(std::move(pending));
}

void AssistantAttachmentActions::textsChanged()
{
    // Raised before the signal, so that bindings reading `textsRevision` in response see a new
    // number and evaluate the capability line again.
    ++m_textsRevision;
    emit changed();
}

} // namespace qm
