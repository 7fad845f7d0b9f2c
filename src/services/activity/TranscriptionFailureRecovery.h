// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace qm {

// What a failed transcription most likely needs, shown in place of the raw
// failure text: a category, its fixed advice and the settings section most
// likely to fix it. A value; equal when both fields are equal.
struct TranscriptionFailureRecovery {
    enum class Category { setup, permission, input, storage, resources, processing };

    Category category = Category::processing;
    // The category's fixed English advice, an interface-string key: the view
    // looks it up when it shows it. Never the failure text itself.
    QString reason;

    // The recovery of a category, with its advice.
    static TranscriptionFailureRecovery of(Category category);

    // The raw value is the case name; only an exact, case-sensitive match of
    // one of the six names makes a category.
    static QString rawValue(Category category);
    static std::optional<Category> categoryFromRawValue(QStringView raw);
    static std::array<Category, 6> allCategories();

    // The category's title in the interface language, read from the user
    // defaults so that any thread may ask.
    static QString title(Category category);
    // The English advice sentence (the `reason` of a recovery).
    static QString reasonKey(Category category);

    // The raw value of the settings section the recovery opens: "models" for
    // setup and resources, "transcription" for the rest.
    static QString settingsSection(Category category);
    // The action button's label (in the interface language) and symbol, which
    // follow from the section alone: "models" opens Models & Quality with the
    // symbol "cpu"; any other section opens the transcription settings with
    // "waveform".
    static QString actionLabel(const QString& section);
    static QString actionSymbol(const QString& section);

    bool operator==(const TranscriptionFailureRecovery&) const = default;
};

} // namespace qm
