// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantStartScreenModel.h"

#include "AssistantStartStore.h"

#include "base/JsonFields.h"
#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/roles/TranscriptHistory.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

#include <algorithm>

namespace qm {

namespace {

// The date of a row: medium date and short time in the interface language.
QString rowDate(const QDateTime& time)
{
    // A missing or invalid time gives an empty text.
    return time.isValid() ? localizedDateString(time, DateStyle::Medium, DateStyle::Short) : QString();
}

// How one source type is shown. The source type is matched as stored and kindText is a key still
// to be translated, while the symbol and tint are passed on as they are.
struct LibraryKind {
    const char16_t* sourceType;
    const char16_t* symbol;
    const char16_t* tint;
    const char16_t* kindText;
};

// The order matters: kindOf falls back to the entry at index 2, so the file entry must stay third.
constexpr LibraryKind libraryKinds[] = {
    {u"voiceMemo", u"mic.fill", u"success", u"Voice Memo"},
    {u"dictation", u"command", u"accent", u"Dictation"},
    {u"file", u"doc.fill", u"accent", u"File"},
    {u"url", u"link", u"accent", u"URL"},
};

// The match is exact and case-sensitive: "url" gives the link entry, while "URL" matches nothing
// and falls back to the file entry.
const LibraryKind& kindOf(const QString& sourceType)
{
    for (const LibraryKind& kind : libraryKinds)
        if (sourceType == QStringView(kind.sourceType))
            return kind;
    return libraryKinds[2]; // an unknown kind reads as a file
}

} // namespace

AssistantStartScreenModel::AssistantStartScreenModel(AssistantStartStore& store,
                                                     std::shared_ptr<TranscriptHistory> history,
                                                     ActiveTaskProviders providers, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_history(std::move(history))
    , m_defaults(requiredCollaborator(providers.defaults, "AssistantStartScreenModel", "settings"))
    , m_tasks(providers, ActiveTaskListModel::Scope::withoutModelDownloads, this)
    , m_chats(this)
    , m_items(this)
{
    connect(&m_store, &AssistantStartStore::changed, this, &AssistantStartScreenModel::refresh);
    // The task list changes on its own, outside refresh, yet its count decides the empty state as
    // well, so its changes are forwarded directly.
    connect(&m_tasks, &ActiveTaskListModel::countChanged, this, &AssistantStartScreenModel::contentChanged);
    connect(new SettingsWatch(defaults(), {SettingsKeys::assistantRecentCollapsed.name()}, this),
            &SettingsWatch::changed, this, &AssistantStartScreenModel::recentCollapsedChanged);
    // The rows hold text that is already translated, kinds and dates included, so a new language
    // means rebuilding them and not just announcing a change.
    InterfaceLanguage::followChanges(this, [this] {
        refresh();
        emit recentCollapsedChanged();
    });
    // Fills the lists at once, so the first read does not have to wait for a store change.
    refresh();
}

AssistantStartScreenModel::~AssistantStartScreenModel() = default;

UserDefaults& AssistantStartScreenModel::defaults() const
{
    return m_defaults;
}

bool AssistantStartScreenModel::recentCollapsed() const
{
    return SettingsKeys::assistantRecentCollapsed.read(defaults());
}

// An unchanged value is neither written nor announced. The signal is sent here directly, so
// telling the view does not depend on the settings watch.
void AssistantStartScreenModel::setRecentCollapsed(bool collapsed)
{
    if (collapsed == recentCollapsed())
        return;
    SettingsKeys::assistantRecentCollapsed.write(defaults(), collapsed);
    emit recentCollapsedChanged();
}

// The task list leaves model downloads out, so a running download alone still counts as empty.
// Whether the strip is collapsed plays no part.
bool AssistantStartScreenModel::showsEmptyState() const
{
    return m_tasks.rowCount() == 0 && m_chats.rowCount() == 0 && m_items.rowCount() == 0;
}

QString AssistantStartScreenModel::collapseStateText() const
{
    return localized(recentCollapsed() ? QStringLiteral("Collapsed") : QStringLiteral("Expanded"));
}

// Works on its own list: unnamed chats are removed, the rest sorted newest first and then cut to
// the limit. Filtering before the cut keeps unnamed chats from using up places.
QList<AssistantRecentRow> AssistantStartScreenModel::chatRows() const
{
    std::vector<AssistantConversation> named = m_store.conversations();
    // The automatic title, as stored, marks a chat nobody has named yet.
    std::erase_if(named, [](const AssistantConversation& chat) { return chat.title == u"New chat"; });
    // The stable sort keeps the store's order for chats with equal times, so they do not swap
    // places between refreshes.
    std::stable_sort(named.begin(), named.end(), [](const AssistantConversation& a, const AssistantConversation& b) {
        return a.updatedAt > b.updatedAt;
    });
    const std::optional<QUuid> selected = m_store.selectedConversationID();
    const bool generating = m_store.isGenerating();
    QList<AssistantRecentRow> rows;
    for (const AssistantConversation& chat : named) {
        if (rows.size() == recentRowLimit)
            break;
        // While an answer is written only its own chat may be opened.
        const bool enabled = !generating || selected == chat.id;
        // The id is kept as text, which openChat turns back into a QUuid.
        rows.append({json::uuidText(chat.id), chat.title,
                     localized(QStringLiteral("Conversation")), QStringLiteral("bubble.left.and.text.bubble.right"),
                     QStringLiteral("violet"), rowDate(chat.updatedAt), enabled});
    }
    return rows;
}

QList<AssistantRecentRow> AssistantStartScreenModel::libraryRows() const
{
    QList<AssistantRecentRow> rows;
    if (!m_history)
        return rows;
    for (const TranscriptHistory::Entry& entry : m_history->newestItems(recentRowLimit)) {
        const LibraryKind& kind = kindOf(entry.sourceType);
        rows.append({json::uuidText(entry.id), entry.sourceName,
                     localized(QString::fromUtf16(kind.kindText)), QString::fromUtf16(kind.symbol),
                     QString::fromUtf16(kind.tint), rowDate(entry.createdAt), true});
    }
    return rows;
}

void AssistantStartScreenModel::refresh()
{
    // Must be read before the rows are replaced, as the signal below goes out only when the empty
    // state flips between the two readings.
    const bool wasEmpty = showsEmptyState();
    m_chats.setRows(chatRows());
    m_items.setRows(libraryRows());
    if (wasEmpty != showsEmptyState())
        emit contentChanged();
}

// Passes on only the three quick actions: "record" is forwarded, while any other name is dropped
// without a signal.
void AssistantStartScreenModel::openSection(const QString& section)
{
    static const QStringList quickActions{QStringLiteral("transcribe"), QStringLiteral("translate"),
                                          QStringLiteral("record")};
    if (quickActions.contains(section))
        emit navigateRequested(section);
}

void AssistantStartScreenModel::openChat(int row)
{
    // The row number comes from the view, so its range is checked before use. A disabled row is
    // refused here too, whatever the view allows.
    if (row < 0 || row >= m_chats.rowCount() || !m_chats.rows().at(row).enabled)
        return;
    // The id is copied out before the store is touched, because a store change runs refresh, which
    // may replace the rows.
    const QUuid id(m_chats.rows().at(row).key);
    // The selected chat's own row only goes home: while it writes its answer
    // the store refuses a change of chat, and otherwise there is none to make.
    if (m_store.selectedConversationID() != id)
        m_store.selectConversation(id);
    emit navigateRequested(QStringLiteral("home"));
}

void AssistantStartScreenModel::openLibraryItem(int row)
{
    if (row < 0 || row >= m_items.rowCount())
        return;
    // Hands on the item's id as text; opening it is left to the receiver of the signal.
    emit openLibraryRequested(m_items.rows().at(row).key);
}

} // namespace qm
