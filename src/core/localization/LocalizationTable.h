// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <span>

namespace qm {

// The built-in Russian and Spanish renderings of the interface texts, keyed by
// the English text. The rows are part of the program (one .inc data file per
// area beside this header); the lookup maps are built from them once, on the
// first use that needs them, and only read afterwards, so any thread may use them.
class LocalizationTable {
public:
    // The forms a counted text ("%d matches") takes besides the row's own three
    // texts, which are its English "other", Russian "many" and Spanish "other"
    // forms. Absent (all null) for a text that shows no count. A key that
    // leaves its number open ("%d file(s)") names its English "other" form
    // too, so no count reads as "(s)".
    struct CountForms {
        const char16_t* englishOne = nullptr;
        const char16_t* russianOne = nullptr;
        const char16_t* russianFew = nullptr;
        const char16_t* spanishOne = nullptr;
        const char16_t* englishOther = nullptr; // none: the key itself
    };

    struct Row {
        const char16_t* english;
        const char16_t* russian;
        const char16_t* spanish;
        CountForms counted{};

        // Whether the row is a counted text: it names at least one more form.
        bool isCounted() const;
    };

    // Every row of the data files, in file order.
    static std::span<const Row> rows();

    // The table, built on first use (safe against concurrent first use).
    static const LocalizationTable& shared();
    // Whether shared() has built the table yet.
    static bool isBuilt();

    // The rendering of `key` for "ru" or "es"; the key itself when the language
    // has no map or the map no rendering.
    QString rendering(const QString& languageCode, const QString& key) const;
    // The form of the counted text `key` that `count` takes in "en", "ru" or
    // "es"; a key without count forms falls back to `rendering`, and a form
    // the row leaves out to the row's own text of that language.
    QString countRendering(const QString& languageCode, const QString& key, qint64 count) const;

private:
    LocalizationTable();

    QHash<QString, QHash<QString, QString>> m_languages;
    // The counted rows by their English key, the first row of a key winning.
    QHash<QString, const Row*> m_counted;
};

} // namespace qm
