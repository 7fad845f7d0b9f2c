// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EnumRawValues.h"

#include <QString>
#include <QUrl>

#include <array>
#include <optional>

namespace qm {

// A language-model back end as a quick answer sees it: what kind of engine it
// is, where it listens and which model it runs.
struct TranslationEngineServer {
    enum class Kind { ollama, openAICompatible, builtInMLX };
    static constexpr std::array<const char*, 3> kindRawValues = {"ollama", "openAICompatible", "builtInMLX"};
    static QString rawValue(Kind kind) { return enumRawValue(kind, kindRawValues); }
    static std::optional<Kind> kindFromRawValue(QStringView text) { return enumFromRawValue<Kind>(text, kindRawValues); }

    Kind kind = Kind::builtInMLX;
    QUrl baseURL;
    QString model;
};

} // namespace qm
