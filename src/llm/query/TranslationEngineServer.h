// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EnumRawValues.h"

#include <QString>
#include <QUrl>

#include <array>
#include <optional>
#include <set>

namespace qm {

// A language-model back end: what kind of engine it is, where it listens,
// which model it runs and what the back end reports about that model. An
// immutable value once built, copied freely between threads. The translation
// engine names it `TranslationEngine::Server`; the quick answers read it too.
struct TranslationEngineServer {
    enum class Kind { ollama, openAICompatible, builtInMLX };
    static constexpr std::array<const char*, 3> kindRawValues = {"ollama", "openAICompatible", "builtInMLX"};
    static QString rawValue(Kind kind) { return enumRawValue(kind, kindRawValues); }
    static std::optional<Kind> kindFromRawValue(QStringView text) { return enumFromRawValue<Kind>(text, kindRawValues); }

    Kind kind = Kind::builtInMLX;
    QUrl baseURL;
    QString model;
    QString label;
    // Only read through case-insensitive tests (lower-cased first).
    std::optional<QString> modelFamily;
    std::set<QString> capabilities;

    bool operator==(const TranslationEngineServer&) const = default;
};

} // namespace qm
