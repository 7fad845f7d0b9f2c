// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/RecentHistoryStripModel.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"
#include "library/DurationText.h"
#include "library/HistoryStore.h"
#include "library/RelativeDateText.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

#include <algorithm>
#include <utility>

namespace qm {

// Turns the newest library items into finished rows and supplies the strip's texts. A change in
// the store or of the language rebuilds the rows from the store's list, while `refreshTimes` only
// rewrites the relative times of the rows already there. In the other direction QML names a row by
// its id text, which is parsed back to a QUuid; opening becomes a signal to the owner, and
// deletion goes to the store, whose change signal then updates the rows. The store and the
// defaults are held by reference and must outlive the strip.
RecentHistoryStripModel::RecentHistoryStripModel(HistoryStore& store, UserDefaults& defaults, Now now,
                                                 QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_defaults(defaults)
    , m_now(now ? std::move(now) : Now([] { return QDateTime::currentDateTimeUtc(); }))
{
    m_watch = new SettingsWatch(m_defaults, {collapsedKey.name()}, this);
    // `setCollapsed` emits nothing itself, so without this connection QML would not learn of the
    // new state.
    connect(m_watch, &SettingsWatch::changed, this, &RecentHistoryStripModel::collapsedChanged);
    connect(&m_store, &HistoryStore::itemsChanged, this, &RecentHistoryStripModel::refresh);
    InterfaceLanguage::followChanges(this, [this] {
        // The rows hold finished localized text, such as the relative date and the actions label,
        // so a signal alone would leave them in the old language.
        refresh();
        emit textsChanged();
    });
    refresh();
}

RecentHistoryStripModel::~RecentHistoryStripModel() = default;

bool RecentHistoryStripModel::collapsed() const
{
    return collapsedKey.read(m_defaults);
}

void RecentHistoryStripModel::setCollapsed(bool collapsed)
{
    // Written at once, so the choice survives a relaunch; the watch reports it.
    if (collapsed != this->collapsed())
        collapsedKey.write(m_defaults, collapsed);
}

void RecentHistoryStripModel::refresh()
{
    // The store keeps its list newest first; the strip neither sorts nor filters.
    const std::vector<HistoryItem>& items = m_store.items();
    // One clock reading serves all rows, so items of the same age cannot show different times.
    const QDateTime now = m_now();
    QList<RecentResultRow> rows;
    // The explicit type lets the unsigned size be compared with the int limit. A library of 12
    // items gives 5 rows, one of 3 gives 3, and an empty one gives none.
    const auto shown = std::min<std::size_t>(items.size(), maximumRows);
    for (std::size_t i = 0; i < shown; ++i)
        rows.append(rowOf(items[i], now));
    m_rows.setRows(std::move(rows));
    // Emitted after the rows are replaced, because `isEmpty` reads them when QML reacts.
    emit itemsChanged();
}

void RecentHistoryStripModel::refreshTimes()
{
    const QDateTime now = m_now();
    m_rows.refreshRelativeDates([&](const QDateTime& createdAt) { return relativeDateText(createdAt, now); });
}

RecentResultRow RecentHistoryStripModel::rowOf(const HistoryItem& item, const QDateTime& now) const
{
    RecentResultRow row;
    // `open` and `deleteResult` parse this text back, and QUuid accepts the form without braces.
    row.id = item.id.toString(QUuid::WithoutBraces);
    row.sourceName = item.sourceName;
    row.kind = historySourceCaseName(item.sourceType);
    row.duration = itemDurationText(item).value_or(QString());
    row.language = item.language.value_or(QString()).toUpper();
    row.relativeDate = relativeDateText(item.createdAt, now);
    // Kept next to the finished text so that `refreshTimes` can work out the relative date again
    // without going to the store.
    row.createdAt = item.createdAt;
    row.actionsLabel = localized(u"Result actions"_qs) + u": "_qs + item.sourceName;
    return row;
}

QString RecentHistoryStripModel::countText() const
{
    const qint64 count = qint64(m_store.items().size());
    return formatPlaceholders(localizedCount(u"%d items"_qs, count), {QString::number(count)});
}

QString RecentHistoryStripModel::pillCount() const
{
    const auto count = m_store.items().size();
    // Counts the whole library, so it can exceed the number of rows.
    return count == 0 ? QString() : u"· "_qs + QString::number(count);
}

void RecentHistoryStripModel::open(const QString& id)
{
    // Text that is no valid id parses to the null id and is ignored. A valid id is passed on
    // without checking that the item still exists, which is left to the owner.
    const QUuid uuid(id);
    if (!uuid.isNull())
        emit openRequested(uuid);
}

void RecentHistoryStripModel::showAll()
{
    emit showAllRequested();
}

void RecentHistoryStripModel::deleteResult(const QString& id)
{
    const QUuid uuid(id);
    const auto& items = m_store.items();
    const auto item = std::find_if(items.begin(), items.end(), [&](const HistoryItem& it) { return it.id == uuid; });
    // The item may have left the library since the row was drawn; nothing is deleted then.
    if (item == items.end())
        return;
    // The name is read before the deletion, while the item is still certain to be in the list.
    const QString label = formatPlaceholders(localized(u"Deleted “%@”"_qs), {item->sourceName});
    m_store.deleteItems({uuid}, label);
}

QString RecentHistoryStripModel::pillTitle() const { return localized(u"Recent"_qs); }
QString RecentHistoryStripModel::heading() const { return localized(u"RECENT"_qs); }
QString RecentHistoryStripModel::openAllTitle() const { return localized(u"Open all"_qs); }
QString RecentHistoryStripModel::emptyText() const
{
    return localized(u"No transcripts yet. Open a file, record a voice memo, or start Listen Mode."_qs);
}
QString RecentHistoryStripModel::expandHelp() const { return localized(u"Expand recent transcripts"_qs); }
QString RecentHistoryStripModel::collapseHelp() const { return localized(u"Collapse to a small button"_qs); }
QString RecentHistoryStripModel::accessibleName() const { return localized(u"Recent transcripts"_qs); }
QString RecentHistoryStripModel::accessibleState() const
{
    return localized(collapsed() ? u"Collapsed"_qs : u"Expanded"_qs);
}
QString RecentHistoryStripModel::actionsHelp() const { return localized(u"Result actions"_qs); }
QString RecentHistoryStripModel::openTitle() const { return localized(u"Open"_qs); }
QString RecentHistoryStripModel::deleteTitle() const { return localized(u"Delete result"_qs); }

} // namespace qm
