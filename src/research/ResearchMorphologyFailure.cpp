// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchMorphology.h"

#include "core/Localization.h"

namespace qm::ResearchMorphology {

Failure::Failure(Case failureCase, QString term, QStringList candidates)
    : std::runtime_error("word forms unavailable"), m_case(failureCase), m_term(std::move(term)),
      m_candidates(std::move(candidates))
{
}

QString Failure::format() const
{
    switch (m_case) {
    case Case::unsupportedTerm:
        return QStringLiteral("Word forms are available for individual Russian dictionary words. For \u201C%@\u201D, "
                              "request exact spelling or list the forms to combine.");
    case Case::unknownTerm:
        return QStringLiteral("\u201C%@\u201D is not in the offline word-form dictionary. Specify the forms to combine "
                              "or request exact spelling.");
    case Case::ambiguousTerm:
        return QStringLiteral("\u201C%@\u201D can be a form of several words: %@. Specify the base word or the forms to "
                              "combine.");
    case Case::mixedCase:
        return QStringLiteral("For case-sensitive word forms, write \u201C%@\u201D in lowercase, uppercase or with an "
                              "initial capital, or list the exact forms to combine.");
    case Case::unavailableDictionary:
        return QStringLiteral("The offline word-form dictionary is unavailable. Your sources are kept; reinstall "
                              "Quillmarsh or request exact spelling.");
    }
    return {};
}

QString Failure::message() const
{
    QString text = localizedFromDefaults(format());
    const QString values[] = {m_term, m_candidates.join(QStringLiteral(", "))};
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QStringLiteral("%@"), from);
        if (at < 0)
            break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

} // namespace qm::ResearchMorphology
