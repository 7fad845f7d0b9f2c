// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/activity/TranscriptionFailureRecovery.h"

#include "base/EnumRawValues.h"
#include "core/Localization.h"

namespace qm {

namespace {

using Category = TranscriptionFailureRecovery::Category;

// Maps each failure category to its raw name, title, advice and settings section through two
// constant tables indexed by the enum's numeric value. Both tables must therefore keep the enum's
// declaration order: a row moved in one of them gives a category another one's name or texts.
// Titles and action labels leave here already localized, while the advice stays an English key for
// the view to look up.
constexpr std::array<const char*, 6> categoryNames{"setup",   "permission", "input",
                                                   "storage", "resources",  "processing"};

// Plain UTF-8 literals, so the table can be constexpr; the accessors turn them into QString on
// each call.
struct CategoryTexts {
    const char* title;
    const char* reason;
    const char* section;
};

// One row per category, in declaration order.
constexpr std::array<CategoryTexts, 6> categoryTexts{{
    {"Speech setup needs attention",
     "The local speech capability is not ready. Check Models & Quality, then try the file again.", "models"},
    {"Audio access needs attention",
     "Quillmarsh could not access the selected audio source. Check transcription and system permissions.",
     "transcription"},
    {"The source needs attention",
     "Quillmarsh could not read this audio or video. Choose another file or export it to a supported format.",
     "transcription"},
    {"The transcript could not be saved", "The transcript could not be saved. Check free space and folder access.",
     "transcription"},
    {"This computer needs more free resources",
     "This computer did not have enough free resources. Close heavy apps or choose a lighter quality level.",
     "models"},
    {"Transcription was interrupted",
     "The local transcription stopped before it could finish. The source file was not changed.", "transcription"},
}};

// The enum value is the row number: Category::storage is 3 and picks the fourth row. at() throws
// std::out_of_range for a value cast from outside the enum instead of reading past the table.
const CategoryTexts& textsOf(Category category)
{
    return categoryTexts.at(static_cast<std::size_t>(category));
}

const QString modelsSection = QStringLiteral("models");

} // namespace

TranscriptionFailureRecovery TranscriptionFailureRecovery::of(Category category)
{
    // The reason is stored as the untranslated key, so two recoveries of one category compare
    // equal whatever the interface language.
    return {category, reasonKey(category)};
}

QString TranscriptionFailureRecovery::rawValue(Category category)
{
    return enumRawValue(category, categoryNames);
}

std::optional<Category> TranscriptionFailureRecovery::categoryFromRawValue(QStringView raw)
{
    return enumFromRawValue<Category>(raw, categoryNames);
}

std::array<Category, 6> TranscriptionFailureRecovery::allCategories()
{
    return enumCases<Category>(categoryNames);
}

QString TranscriptionFailureRecovery::title(Category category)
{
    return localizedFromDefaults(QString::fromUtf8(textsOf(category).title));
}

QString TranscriptionFailureRecovery::reasonKey(Category category)
{
    return QString::fromUtf8(textsOf(category).reason);
}

QString TranscriptionFailureRecovery::settingsSection(Category category)
{
    return QString::fromLatin1(textsOf(category).section);
}

// The comparison is exact, so an empty or unknown section gets the transcription label, and
// actionSymbol() falls back the same way.
QString TranscriptionFailureRecovery::actionLabel(const QString& section)
{
    return localizedFromDefaults(section == modelsSection ? QStringLiteral("Open Models & Quality")
                                                          : QStringLiteral("Open Transcription Settings"));
}

QString TranscriptionFailureRecovery::actionSymbol(const QString& section)
{
    return section == modelsSection ? QStringLiteral("cpu") : QStringLiteral("waveform");
}

} // namespace qm
