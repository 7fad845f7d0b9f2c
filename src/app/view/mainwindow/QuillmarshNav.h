// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace qm {

// The eight sections of the main window, in sidebar order.
namespace QuillmarshNavs {
Q_NAMESPACE
QML_NAMED_ELEMENT(QuillmarshNav)
enum class Value { home, transcribe, translate, record, subtitles, activity, library, settings };
Q_ENUM_NS(Value)
} // namespace QuillmarshNavs

using QuillmarshNav = QuillmarshNavs::Value;

// Every section in the order of the table (and of the sidebar's rows).
inline constexpr std::array<QuillmarshNav, 8> allNavCases{
    QuillmarshNav::home,      QuillmarshNav::transcribe, QuillmarshNav::translate, QuillmarshNav::record,
    QuillmarshNav::subtitles, QuillmarshNav::activity,   QuillmarshNav::library,   QuillmarshNav::settings};

// The raw value, which is also the section's identity: "home", "record", ...
QString navRawValue(QuillmarshNav nav);
// Exact, case-sensitive match of a raw value; anything else is no section.
std::optional<QuillmarshNav> navFromRawValue(const QString& raw);
// The title and subtitle keys (English, looked up by the caller). The home
// section's follow the assistant switch.
QString navTitle(QuillmarshNav nav, bool assistantEnabled);
QString navSubtitle(QuillmarshNav nav, bool assistantEnabled);
// The symbol name the sidebar row and the header bar draw.
QString navSymbol(QuillmarshNav nav);
// The name the "screen.opened" usage event records.
QString navScreenName(QuillmarshNav nav, bool assistantEnabled);

} // namespace qm
