// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace qm {

// Where a library item came from; stored as its raw text.
enum class HistorySource { voiceMemo, dictation, file, url };

inline constexpr std::array<const char*, 4> historySourceRawValues{"voice_memo", "dictation", "file", "url"};
// The case names, as the tray and the views compare them.
inline constexpr std::array<const char*, 4> historySourceCaseNames{"voiceMemo", "dictation", "file", "url"};

QString historySourceRawValue(HistorySource source);
std::optional<HistorySource> historySourceFromRawValue(QStringView text);
QString historySourceCaseName(HistorySource source);

} // namespace qm
