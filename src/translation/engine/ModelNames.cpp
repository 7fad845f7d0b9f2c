// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/ModelNames.h"

#include <map>
#include <mutex>

namespace qm::TranslationEngine {
namespace {

// What server model lists reported, by model name; empty until something
// reads such a list.
struct RecordedTraits {
    // Guards byModel; hold it for every read or write of the map.
    std::mutex lock;
    std::map<QString, ModelTraits> byModel;
};

RecordedTraits& recorded()
{
    static RecordedTraits traits;
    return traits;
}

bool containsAny(const QString& text, std::initializer_list<const char16_t*> needles)
{
    for (const char16_t* needle : needles) {
        if (text.contains(QString::fromUtf16(needle)))
            return true;
    }
    return false;
}

} // namespace

QString modelTierLabel(const QString& modelName)
{
    // Lower case is for matching only; the label shows the name as it was given.
    const QString lower = modelName.toLower();
    QString tier = u"Engine"_qs;
    // The first match wins, so the order matters. The family test comes first, which makes
    // "gemma3:27b" Fast and not Standard. Larger sizes must precede smaller ones, because "27b"
    // contains "7b" and "31b" contains "1b". The colon in ":8b" keeps a size such as "18b" from
    // matching.
    if (lower.startsWith(u"gemma4"_qs) || lower.startsWith(u"gemma3"_qs))
        tier = u"Fast"_qs;
    else if (containsAny(lower, {u"70b", u"72b"}))
        tier = u"Max"_qs;
    else if (containsAny(lower, {u"32b", u"31b", u"35b"}))
        tier = u"Large"_qs;
    else if (containsAny(lower, {u"27b", u"26b"}))
        tier = u"Standard"_qs;
    else if (containsAny(lower, {u"14b", u"12b"}))
        tier = u"Compact"_qs;
    else if (containsAny(lower, {u":8b", u"7b"}))
        tier = u"Light"_qs;
    else if (containsAny(lower, {u"e2b", u"e4b", u"1b"}))
        tier = u"Edge"_qs;
    return tier + u" ("_qs + modelName + u')';
}

ModelTraits modelTraits(const Server& server)
{
    ModelTraits traits;
    {
        RecordedTraits& store = recorded();
        // The entry is copied under the lock, and the backend's own family and capabilities are
        // added to that copy, so the recorded entry stays unchanged.
        std::lock_guard lock(store.lock);
        const auto it = store.byModel.find(server.model);
        if (it != store.byModel.end())
            traits = it->second;
    }
    if (server.modelFamily && !server.modelFamily->isEmpty())
        traits.families.append(server.modelFamily->toLower());
    traits.capabilities.insert(server.capabilities.begin(), server.capabilities.end());
    return traits;
}

bool isGemmaFamily(const Server& server)
{
    QStringList words = modelTraits(server).families;
    words.append(server.model);
    if (server.modelFamily)
        words.append(*server.modelFamily);
    // Either the model name or a family name is enough, so a renamed model is still recognised by
    // its family. The space between the words keeps a match from forming across two of them, as
    // "gemma" followed by "3x" would.
    const QString joined = words.join(u' ').toLower();
    return joined.contains(u"gemma3"_qs) || joined.contains(u"gemma4"_qs);
}

} // namespace qm::TranslationEngine
