// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TranslationTable.h"

#include <atomic>
#include <iterator>

namespace qm {

namespace {

// One line per key in each area's data file; every area's file is part of the
// one table so that a text looked up anywhere finds its rendering.
constexpr TranslationTable::Row allRows[] = {
#include "core/translations/core.inc"
#include "core/translations/settings.inc"
#include "core/translations/resources.inc"
#include "core/translations/models.inc"
#include "core/translations/services.inc"
#include "core/translations/speech.inc"
#include "core/translations/speechruntime.inc"
#include "core/translations/ui.inc"
#include "core/translations/app.inc"
#include "core/translations/history.inc"
#include "core/translations/systemaudio.inc"
#include "core/translations/diarization.inc"
#include "core/translations/voice.inc"
#include "core/translations/transcriptexport.inc"
#include "core/translations/transcriptionservice.inc"
#include "core/translations/voicelicence.inc"
#include "core/translations/readaloud.inc"
#include "core/translations/filetranscription.inc"
#include "core/translations/transcriptionsamples.inc"
#include "core/translations/mainwindow_flows.inc"
#include "core/translations/libraryexport.inc"
#include "core/translations/activityrecovery.inc"
#include "core/translations/mainwindow_lamps.inc"
#include "core/translations/mainwindow_window.inc"
#include "core/translations/mainwindow_jobs.inc"
#include "core/translations/mainwindow_sidebar.inc"
#include "core/translations/library_detail.inc"
#include "core/translations/library_list.inc"
#include "core/translations/i23_h.inc"
#include "core/translations/i23_a.inc"
#include "core/translations/i23_c.inc"
#include "core/translations/i23_e.inc"
#include "core/translations/i23_f.inc"
#include "core/translations/i23_g.inc"
#include "core/translations/i23_d.inc"
#include "core/translations/i23_b.inc"
#include "core/translations/i25_a.inc"
#include "core/translations/i25_b.inc"
#include "core/translations/i25_c.inc"
#include "core/translations/i25_d.inc"
#include "core/translations/i26_a.inc"
#include "core/translations/i26_b.inc"
#include "core/translations/i26_c.inc"
#include "core/translations/i26_d.inc"
};

std::atomic<bool> built{false};

// The first row of a key wins: a later duplicate cannot silently replace it.
void insertOnce(QHash<QString, QString>& map, const char16_t* key, const char16_t* rendering)
{
    const QString english = QString::fromUtf16(key);
    if (!map.contains(english))
        map.insert(english, QString::fromUtf16(rendering));
}

} // namespace

std::span<const TranslationTable::Row> TranslationTable::rows()
{
    return allRows;
}

TranslationTable::TranslationTable()
{
    QHash<QString, QString> russian;
    QHash<QString, QString> spanish;
    russian.reserve(qsizetype(std::size(allRows)));
    spanish.reserve(qsizetype(std::size(allRows)));
    for (const Row& row : allRows) {
        insertOnce(russian, row.english, row.russian);
        insertOnce(spanish, row.english, row.spanish);
    }
    m_languages.insert(QStringLiteral("ru"), std::move(russian));
    m_languages.insert(QStringLiteral("es"), std::move(spanish));
}

const TranslationTable& TranslationTable::shared()
{
    static const TranslationTable table;
    built.store(true, std::memory_order_release);
    return table;
}

bool TranslationTable::isBuilt()
{
    return built.load(std::memory_order_acquire);
}

QString TranslationTable::rendering(const QString& languageCode, const QString& key) const
{
    const auto language = m_languages.constFind(languageCode);
    if (language == m_languages.constEnd())
        return key;
    const auto found = language->constFind(key);
    // An empty rendering would blank a visible text; English is the better fallback.
    if (found == language->constEnd() || found->isEmpty())
        return key;
    return *found;
}

} // namespace qm
