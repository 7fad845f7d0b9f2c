// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/TranscriptExportMenuModel.h"

#include "core/Localization.h"
#include "library/export/TranscriptExportFormat.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

namespace {

struct MenuEntry {
    const char16_t* title;
    const char* symbol;
};

const MenuEntry entries[] = {
    {u"Text (.txt)", "doc.plaintext"},
    {u"Markdown (.md)", "doc.richtext"},
    {u"Subtitles (.srt)", "captions.bubble"},
    {u"Subtitles (.vtt)", "captions.bubble.fill"},
};
static_assert(std::size(entries) == allTranscriptExportFormats.size());

} // namespace

TranscriptExportMenuModel::TranscriptExportMenuModel(QObject* parent) : QAbstractListModel(parent)
{
    InterfaceLanguage::followChanges(this, &TranscriptExportMenuModel::refreshAll);
}

int TranscriptExportMenuModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::size(entries));
}

QVariant TranscriptExportMenuModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MenuEntry& entry = entries[index.row()];
    switch (role) {
    case TitleRole: return localized(QString::fromUtf16(entry.title));
    case SymbolRole: return QString::fromLatin1(entry.symbol);
    case AvailableRole: return m_available.at(size_t(index.row()));
    default: return {};
    }
}

QHash<int, QByteArray> TranscriptExportMenuModel::roleNames() const
{
    return {{TitleRole, "title"}, {SymbolRole, "symbol"}, {AvailableRole, "available"}};
}

void TranscriptExportMenuModel::setItem(const std::optional<HistoryItem>& item)
{
    std::array<bool, allTranscriptExportFormats.size()> available{};
    for (size_t i = 0; i < available.size(); ++i)
        available[i] = item && transcriptExportAvailable(*item, allTranscriptExportFormats[i]);
    if (available == m_available)
        return;
    m_available = available;
    refreshAll();
}

void TranscriptExportMenuModel::refreshAll()
{
    emit dataChanged(index(0), index(rowCount() - 1));
}

} // namespace qm
