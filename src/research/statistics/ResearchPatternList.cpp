// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchPatternList.h"

#include "core/QuillmarshLog.h"

namespace qm {

// Builds lists of ready regular expressions from pattern texts. compiledPatternList() puts the
// caller's prefix and suffix around each text, checks the result and keeps it only if it is valid.
// The prefix here is the common start that callers can pass in for requests.
const char16_t* const requestPatternPrefix = uR"re(\A\s*¿?(?:(?:пожалуйста|please|por favor)[, ]+)?)re";

std::vector<QRegularExpression> compiledPatternList(const char* listName, const QString& prefix,
                                                    std::span<const char16_t* const> patterns,
                                                    const QString& suffix)
{
    std::vector<QRegularExpression> out;
    out.reserve(patterns.size());
    for (std::size_t index = 0; index < patterns.size(); ++index) {
        // Without the Unicode option \b and \s would go by ASCII classes, and a \b after a
        // Cyrillic word would not see the end of that word.
        QRegularExpression expression(prefix + QString::fromUtf16(patterns[index]) + suffix,
                                      QRegularExpression::CaseInsensitiveOption
                                          | QRegularExpression::UseUnicodePropertiesOption);
        if (!expression.isValid()) {
            // Built once per process, so this is logged once.
            QuillmarshLog::app.error(QStringLiteral("Research %1 pattern %2 does not compile: %3")
                                         .arg(QLatin1StringView(listName))
                                         .arg(index + 1)
                                         .arg(expression.errorString()));
            continue;
        }
        // Does the remaining compile work now instead of during the first match.
        expression.optimize();
        out.push_back(std::move(expression));
    }
    return out;
}

} // namespace qm
