// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelDownloadCenter.h"

#include "core/Localization.h"

#include <algorithm>
#include <initializer_list>

namespace qm {

namespace {

// Keeps the list of running downloads and emits itemsChanged after changes, so observers read the
// list again instead of receiving a difference. Operations find items by id, and the signal can
// run observers before the emitting call returns, which is why update searches again between its
// two writes. The category rules test the lower-cased id for substrings in a fixed order.
bool containsAny(const QString& text, std::initializer_list<const char*> parts)
{
    return std::any_of(parts.begin(), parts.end(), [&](const char* part) { return text.contains(QLatin1String(part)); });
}

} // namespace

QString modelDownloadCategory(const QString& id, const QString& displayName)
{
    // The voice rule comes first so that "voice-runtime" is a voice, not speech.
    const QString lower = id.toLower();
    if (containsAny(lower, {"voice", "tts", "supertonic"}))
        return localizedFromDefaults(QStringLiteral("Offline voice"));
    // "mlx" must be the whole id, while the other words may stand anywhere in it. Being tested
    // before the speech rule, "speech-language" becomes "Local AI".
    if (lower == QLatin1String("mlx") || containsAny(lower, {"llm", "qwen38", "language"}))
        return localizedFromDefaults(QStringLiteral("Local AI"));
    // Tested before the recognition rule, so "whisper-diarization" is labelled as speaker
    // detection although it also contains "whisper".
    if (containsAny(lower, {"diar", "speaker"}))
        return localizedFromDefaults(QStringLiteral("Speaker detection"));
    if (containsAny(lower, {"whisper", "giga", "asr", "parakeet", "nemotron", "speech"}))
        return localizedFromDefaults(QStringLiteral("Speech recognition"));
    return displayName;
}

QString ModelDownloadCenter::Item::category() const
{
    return modelDownloadCategory(id, displayName);
}

bool operator==(const ModelDownloadCenter::Item& a, const ModelDownloadCenter::Item& b)
{
    return a.id == b.id && a.displayName == b.displayName && a.fraction == b.fraction && a.note == b.note
        && a.destination == b.destination && bool(a.cancel) == bool(b.cancel);
}

ModelDownloadCenter::ModelDownloadCenter(QObject* parent)
    : QObject(parent)
{
}

ModelDownloadCenter& ModelDownloadCenter::shared()
{
    // Allocated and never deleted, so no static destructor runs for it at exit and late users
    // still find it.
    static ModelDownloadCenter* center = new ModelDownloadCenter;
    return *center;
}

void ModelDownloadCenter::setItems(QList<Item> items)
{
    m_items = std::move(items);
    emit itemsChanged();
}

void ModelDownloadCenter::start(Item item)
{
    // Replacing a leftover item emits twice: observers first see the list without the id, then
    // with the new item at the end.
    removeAll(item.id);
    append(std::move(item));
}

void ModelDownloadCenter::append(Item item)
{
    m_items.append(std::move(item));
    emit itemsChanged();
}

void ModelDownloadCenter::removeAll(const QString& id)
{
    const auto removed = m_items.removeIf([&](const Item& item) { return item.id == id; });
    // An unknown id emits nothing, so a downloader may remove its item more than once without
    // waking the views.
    if (removed > 0)
        emit itemsChanged();
}

void ModelDownloadCenter::update(const QString& id, std::optional<double> fraction, const QString& note)
{
    // The non-const begin() detaches a shared list, so writing through the iterator leaves copies
    // held by observers unchanged.
    const auto first = [&] {
        return std::find_if(m_items.begin(), m_items.end(), [&](const Item& item) { return item.id == id; });
    };
    auto it = first();
    if (it == m_items.end())
        return;
    it->fraction = fraction;
    emit itemsChanged();
    if (note.isEmpty())
        return;
    // An observer of the first write may have changed the list: look again.
    it = first();
    if (it == m_items.end())
        return;
    it->note = note;
    emit itemsChanged();
}

void ModelDownloadCenter::cancel(const QString& id)
{
    const auto it = std::find_if(m_items.cbegin(), m_items.cend(), [&](const Item& item) { return item.id == id; });
    if (it == m_items.cend())
        return;
    // A copy: the action usually removes its item, and with it the original.
    const auto action = it->cancel;
    if (action)
        action();
}

} // namespace qm
