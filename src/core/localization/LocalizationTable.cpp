// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/localization/LocalizationTable.h"

#include "core/localization/PluralCategory.h"

#include <atomic>
#include <iterator>

namespace qm {

namespace {

// One line per key in each area's data file; every area's file is part of the
// one table so that a text looked up anywhere finds its rendering.
constexpr LocalizationTable::Row allRows[] = {
#include "core/localization/activity_center.inc"
#include "core/localization/adaptive_setup.inc"
#include "core/localization/app.inc"
#include "core/localization/assistant.inc"
#include "core/localization/assistant_agent.inc"
#include "core/localization/assistant_chat.inc"
#include "core/localization/assistant_chat_send.inc"
#include "core/localization/assistant_conversation.inc"
#include "core/localization/assistant_cards.inc"
#include "core/localization/assistant_chat_answers.inc"
#include "core/localization/channel_batch.inc"
#include "core/localization/core.inc"
#include "core/localization/diarization.inc"
#include "core/localization/dubbing.inc"
#include "core/localization/fastspeech_card.inc"
#include "core/localization/meaning_search_card.inc"
#include "core/localization/dictation.inc"
#include "core/localization/documents.inc"
#include "core/localization/filetranscription.inc"
#include "core/localization/health.inc"
#include "core/localization/history.inc"
#include "core/localization/home.inc"
#include "core/localization/library_detail.inc"
#include "core/localization/link.inc"
#include "core/localization/library_list.inc"
#include "core/localization/libraryexport.inc"
#include "core/localization/listen.inc"
#include "core/localization/llm.inc"
#include "core/localization/llmquery.inc"
#include "core/localization/llm_view.inc"
#include "core/localization/mainwindow_flows.inc"
#include "core/localization/mainwindow_jobs.inc"
#include "core/localization/mainwindow_lamps.inc"
#include "core/localization/mainwindow_sidebar.inc"
#include "core/localization/mainwindow_window.inc"
#include "core/localization/models.inc"
#include "core/localization/onboarding.inc"
#include "core/localization/readaloud.inc"
#include "core/localization/research.inc"
#include "core/localization/research_import.inc"
#include "core/localization/research_stats.inc"
#include "core/localization/research_store.inc"
#include "core/localization/research_runs.inc"
#include "core/localization/resources.inc"
#include "core/localization/services.inc"
#include "core/localization/settings.inc"
#include "core/localization/settings_window.inc"
#include "core/localization/settings_automation_about_help.inc"
#include "core/localization/settings_models.inc"
#include "core/localization/settings_panes.inc"
#include "core/localization/speech.inc"
#include "core/localization/sources.inc"
#include "core/localization/speechruntime.inc"
#include "core/localization/subtitle_editor.inc"
#include "core/localization/subtitles_channels.inc"
#include "core/localization/systemaudio.inc"
#include "core/localization/transcribe_pane.inc"
#include "core/localization/transcriptexport.inc"
#include "core/localization/transcriptionsamples.inc"
#include "core/localization/transcriptionservice.inc"
#include "core/localization/translation.inc"
#include "core/localization/translation_jobs.inc"
#include "core/localization/ui.inc"
#include "core/localization/voice.inc"
#include "core/localization/voicereference.inc"
#include "core/localization/voicelicence.inc"
#include "core/localization/hotkeys.inc"
#include "core/localization/research_view.inc"
#include "core/localization/assistant_research.inc"
#include "core/localization/assistant_citations.inc"
#include "core/localization/translation_workspace.inc"
#include "core/localization/translation_side.inc"
#include "core/localization/research_view2.inc"
#include "core/localization/research_view3.inc"
#include "core/localization/assistant_editor.inc"
#include "core/localization/assistant_sources.inc"
#include "core/localization/askbar_answer.inc"
#include "core/localization/assistant_chats.inc"
#include "core/localization/askbar.inc"
#include "core/localization/assistant_start.inc"
#include "core/localization/assistant_hub.inc"
#include "core/localization/assistant_voice.inc"
#include "core/localization/assistant_messages.inc"
#include "core/localization/assistant_composer.inc"
#include "core/localization/failure_causes.inc"
};

// Set by `shared()` and read by `isBuilt()`. It is kept apart from the table so that asking
// whether the table exists does not build it.
std::atomic<bool> built{false};

// The first row of a key wins: a later duplicate cannot silently replace it.
void insertOnce(QHash<QString, QString>& map, const char16_t* key, const char16_t* rendering)
{
    // No length is passed, so `fromUtf16` reads up to the terminating zero; both pointers must be
    // zero-terminated UTF-16.
    const QString english = QString::fromUtf16(key);
    if (!map.contains(english))
        map.insert(english, QString::fromUtf16(rendering));
}

// The text of a form, or of the row's own text when the row leaves the form out.
QString formOr(const char16_t* form, const char16_t* fallback)
{
    // Only a null pointer selects the fallback; a form that is present but empty is returned as it
    // is.
    return QString::fromUtf16(form != nullptr ? form : fallback);
}

} // namespace

// The constructor uses this to choose the rows for `m_counted`, and so which keys `countRendering`
// gives a form by number.
bool LocalizationTable::Row::isCounted() const
{
    // One form is enough. A row naming just `englishOther` counts too, since its key is then not
    // the text to show for "other".
    return counted.englishOne != nullptr || counted.russianOne != nullptr || counted.russianFew != nullptr
           || counted.spanishOne != nullptr || counted.englishOther != nullptr;
}

std::span<const LocalizationTable::Row> LocalizationTable::rows()
{
    // The span points into the constant array, which lives as long as the program, so callers may
    // keep it and the row pointers.
    return allRows;
}

// Runs through the rows once, in include order, filling one map per language and the index of
// counted rows. With duplicate keys, that order decides which row is used.
LocalizationTable::LocalizationTable()
{
    QHash<QString, QString> russian;
    QHash<QString, QString> spanish;
    // The row count is an upper bound, since duplicates are dropped, so neither map has to grow
    // while it is filled.
    russian.reserve(qsizetype(std::size(allRows)));
    spanish.reserve(qsizetype(std::size(allRows)));
    for (const Row& row : allRows) {
        insertOnce(russian, row.english, row.russian);
        insertOnce(spanish, row.english, row.spanish);
        const QString key = QString::fromUtf16(row.english);
        // The first counted row of a key is kept. Storing its address is sound because `row` is a
        // reference into the static array, not a copy.
        if (row.isCounted() && !m_counted.contains(key))
            m_counted.insert(key, &row);
    }
    // The maps are moved in only once they are full; `russian` and `spanish` must not be read
    // after this. English gets no map, as its texts are the keys.
    m_languages.insert(QStringLiteral("ru"), std::move(russian));
    m_languages.insert(QStringLiteral("es"), std::move(spanish));
}

const LocalizationTable& LocalizationTable::shared()
{
    // The language guarantees that one thread constructs a local static while others wait here, so
    // no lock is needed.
    static const LocalizationTable table;
    // Reached only after construction has finished, so the flag cannot announce a half-built
    // table. Later calls store the same value again.
    built.store(true, std::memory_order_release);
    return table;
}

bool LocalizationTable::isBuilt()
{
    // The acquire pairs with the release in `shared()`. A false answer may be out of date at once,
    // as another thread can finish the build just after.
    return built.load(std::memory_order_acquire);
}

QString LocalizationTable::rendering(const QString& languageCode, const QString& key) const
{
    const auto language = m_languages.constFind(languageCode);
    // "en" ends here as well, because only "ru" and "es" have maps.
    if (language == m_languages.constEnd())
        return key;
    const auto found = language->constFind(key);
    // An empty rendering would blank a visible text; English is the better fallback.
    if (found == language->constEnd() || found->isEmpty())
        return key;
    return *found;
}

QString LocalizationTable::countRendering(const QString& languageCode, const QString& key, qint64 count) const
{
    // A key that is not in the index yields a null pointer, the default value of a pointer type.
    const Row* row = m_counted.value(key);
    if (row == nullptr)
        return rendering(languageCode, key);
    // The category depends on the language: 21 is `one` in Russian but `other` in Spanish and
    // English. The number only picks the form; a placeholder such as "%d" stays in the returned
    // text for the caller to fill.
    const PluralCategory category = pluralCategory(languageCode, count);
    const bool one = category == PluralCategory::one;
    if (languageCode == u"ru") {
        if (one)
            return formOr(row->counted.russianOne, row->russian);
        // For example, 3 and 22 are `few` and take `russianFew`, while 5 and 12 are `many` and
        // take the row's own Russian text. `other` does not occur for "ru".
        return category == PluralCategory::few ? formOr(row->counted.russianFew, row->russian)
                                               : QString::fromUtf16(row->russian);
    }
    if (languageCode == u"es")
        return one ? formOr(row->counted.spanishOne, row->spanish) : QString::fromUtf16(row->spanish);
    // Any code besides "ru" and "es" ends here. For "%d file(s)", a count of 1 takes `englishOne`
    // and 0 or 5 takes `englishOther`; a form left out gives the key itself.
    return one ? formOr(row->counted.englishOne, row->english) : formOr(row->counted.englishOther, row->english);
}

} // namespace qm
