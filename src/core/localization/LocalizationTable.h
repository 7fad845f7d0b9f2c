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
    struct Row {
        const char16_t* english;
        const char16_t* russian;
        const char16_t* spanish;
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

private:
    LocalizationTable();

    QHash<QString, QHash<QString, QString>> m_languages;
};

} // namespace qm
