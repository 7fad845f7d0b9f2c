// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchCountReport.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

#include <QStringList>

#include <algorithm>

namespace qm::ResearchCountReport {

namespace {

using Plan = ResearchRequestPlan;

// Writes a count result as Markdown lines. text() calls the section methods in reading order and
// each appends to m_lines, so the call order is the layout and an empty QString is a blank line.
// Labels go through label() for the language, while names, titles, terms and forms from the result
// go through markdownCell(). The object holds references to the result and the language, so both
// must outlive it. It serves one call of text(), since a second would append the report again.
class Report {
public:
    Report(const ResearchStatisticsResult& result, const std::optional<QString>& languageCode)
        : m_result(result), m_language(languageCode)
    {
    }

    QString text()
    {
        scope();
        termTotals();
        perSource();
        comparison();
        conditions();
        forms();
        // The rule for what makes a word is stated only when words were totalled.
        if (m_result.totalWords())
            m_lines << label("The total includes letter and number sequences; internal hyphens and apostrophes join "
                             "a word.");
        m_lines << QString() << label("You can change these conditions in your next message.");
        return m_lines.join(u'\n');
    }

private:
    // The key is the English text itself, which is also what the translation is looked up by. A
    // given language takes precedence over that of the interface.
    QString label(const char* key) const
    {
        const QString english = QString::fromUtf8(key);
        return m_language ? localizedForLanguage(english, *m_language) : localizedFromDefaults(english);
    }

    QString totalWordsLine(qint64 total) const
    {
        return formatPlaceholders(label("Total words: %d."), {QString::number(total)});
    }

    // Sums one term over its sources: counts of 4 and 3 give 7, and a term without counts gives 0.
    static qint64 totalOf(const ResearchCountResult& term)
    {
        qint64 total = 0;
        for (const ResearchSourceCount& count : term.counts)
            total += count.count;
        return total;
    }

    // Escapes each text before joining, so "a|b" and "c" become "a\|b; c".
    static QString joined(const QStringList& texts)
    {
        QStringList cells;
        for (const QString& text : texts)
            cells << markdownCell(text);
        return cells.join(QStringLiteral("; "));
    }

    void scope()
    {
        QStringList names;
        for (const auto& source : m_result.sources)
            names << source.displayName;
        m_lines << "**" + label("Sources") + ":** " + joined(names);
        // This line speaks for the whole scope, so a single source that carries a section list is
        // enough to drop it.
        const bool whole = std::none_of(m_result.sources.begin(), m_result.sources.end(),
                                        [](const auto& source) { return source.sections.has_value(); });
        if (whole)
            m_lines << label("Count scope") + ": " + label("Complete saved text");
        for (const auto& source : m_result.sources) {
            if (!source.sections || source.sections->empty())
                continue;
            QStringList titles;
            for (const auto& section : *source.sections)
                titles << section.title;
            m_lines << markdownCell(source.displayName) + " — " + label("Selected sections") + ": " + joined(titles);
        }
        m_lines << QString();
    }

    // Each block brings its own closing blank line, so a result without terms or without a word
    // total leaves no double gap.
    void termTotals()
    {
        if (!m_result.terms.empty()) {
            for (const ResearchCountResult& term : m_result.terms)
                m_lines << "• **" + markdownCell(term.term) + "** — **" + QString::number(totalOf(term)) + "**";
            m_lines << QString();
        }
        if (const std::optional<qint64> total = m_result.totalWords())
            m_lines << totalWordsLine(*total) << QString();
    }

    void perSource()
    {
        // With a single source the breakdown would only repeat the totals above it.
        if (m_result.sources.size() < 2)
            return;
        for (const auto& source : m_result.sources) {
            QStringList parts;
            for (const ResearchCountResult& term : m_result.terms) {
                // Counts are found by source ID, not by position, so they need not follow the
                // order of the sources. A term with no entry for this source is shown as 0.
                const auto found = std::find_if(term.counts.begin(), term.counts.end(),
                                                [&](const ResearchSourceCount& c) { return c.sourceID == source.sourceID; });
                parts << markdownCell(term.term) + ": " + QString::number(found == term.counts.end() ? 0 : found->count);
            }
            if (m_result.totalWordCounts) {
                const auto& totals = *m_result.totalWordCounts;
                const auto found = std::find_if(totals.begin(), totals.end(),
                                                [&](const ResearchSourceCount& c) { return c.sourceID == source.sourceID; });
                // Unlike a term, a missing word total is left out instead of being shown as 0.
                if (found != totals.end())
                    parts << totalWordsLine(found->count);
            }
            m_lines << "- " + markdownCell(source.displayName) + ": " + parts.join(QStringLiteral("; "));
        }
        m_lines << QString();
    }

    void comparison()
    {
        // The sentences below are worded for a pair, so one term, or three and more, get no
        // comparison.
        if (m_result.terms.size() != 2)
            return;
        const ResearchCountResult* first = &m_result.terms[0];
        const ResearchCountResult* second = &m_result.terms[1];
        // Swapping the pointers puts the larger total first and keeps the difference from going
        // negative: totals of 3 and 8 become 8 and 3, a difference of 5. On a tie the order stays
        // and the difference of 0 selects the other sentence.
        if (totalOf(*second) > totalOf(*first))
            std::swap(first, second);
        const qint64 difference = totalOf(*first) - totalOf(*second);
        if (difference == 0)
            m_lines << label("Both terms occur equally often.");
        else
            m_lines << formatPlaceholders(label("“%@” occurs %d more times than “%@”."),
                                          {markdownCell(first->term), QString::number(difference),
                                           markdownCell(second->term)});
        m_lines << QString();
    }

    void conditions()
    {
        const Plan& plan = m_result.plan;
        QStringList list;
        // The matching mode describes how terms are found, so a count of all words alone does not
        // mention it.
        if (!m_result.terms.empty()) {
            switch (plan.matchingMode) {
            case Plan::MatchingMode::exact:
                list << label("Exact spelling");
                break;
            case Plan::MatchingMode::wordForms:
                list << label("Word forms");
                break;
            case Plan::MatchingMode::customForms:
                list << label("Specified variants");
                break;
            }
        }
        // Excluded spellings bring in the case condition too, even when there are no terms.
        if (!m_result.terms.empty() || !plan.excludedForms.isEmpty())
            list << label(plan.caseSensitive ? "Case is significant" : "Case is ignored");
        if (!list.isEmpty())
            m_lines << "**" + label("Counting conditions") + ":** " + list.join(QStringLiteral("; ")) + ".";
        if (!plan.excludedForms.isEmpty())
            m_lines << label("Excluded spellings") + ": " + joined(plan.excludedForms) + ".";
    }

    // Shows which spellings stand behind the totals. Exact mode returns at once; custom forms
    // first list what was asked for, and then both remaining modes list what was found, with its
    // number, if the result recorded it.
    void forms()
    {
        const Plan& plan = m_result.plan;
        if (plan.matchingMode == Plan::MatchingMode::exact)
            return;
        if (plan.matchingMode == Plan::MatchingMode::customForms) {
            for (const Plan::TermForms& group : plan.termForms)
                m_lines << label("Specified variants") + " «" + markdownCell(group.term) + "»: " + joined(group.forms)
                               + ".";
        }
        if (m_result.matchedForms) {
            for (const auto& group : *m_result.matchedForms) {
                QStringList counted;
                for (const auto& form : group.forms)
                    counted << markdownCell(form.form) + " — " + QString::number(form.count);
                // A group with no counted forms still gets its line, so the reader sees "No
                // matches" for that term instead of nothing.
                m_lines << label("Counted forms") + " «" + markdownCell(group.term) + "»: "
                               + (counted.isEmpty() ? label("No matches") : counted.join(QStringLiteral("; "))) + ".";
            }
        }
        if (plan.matchingMode == Plan::MatchingMode::wordForms)
            m_lines << label("Word forms are grouped; different meanings of the same spelling are not separated.");
    }

    const ResearchStatisticsResult& m_result;
    const std::optional<QString>& m_language;
    QStringList m_lines;
};

} // namespace

QString countReportText(const ResearchStatisticsResult& result, const std::optional<QString>& languageCode)
{
    // The report lives only within this statement, so its references stay valid even when
    // languageCode is the default temporary, which lasts until the caller's full expression ends.
    return Report(result, languageCode).text();
}

// Works on a copy and leaves the caller's text unchanged. Line breaks go first, each replaced by
// one space, so a CR LF pair leaves two. "[1] a|b" becomes "\[1\] a\|b".
QString markdownCell(const QString& text)
{
    QString out = text;
    out.replace(u'\n', u' ');
    out.replace(u'\r', u' ');
    out.replace(QStringLiteral("|"), QStringLiteral("\\|"));
    out.replace(QStringLiteral("["), QStringLiteral("\\["));
    out.replace(QStringLiteral("]"), QStringLiteral("\\]"));
    out.replace(QStringLiteral("*"), QStringLiteral("\\*"));
    return out;
}

} // namespace qm::ResearchCountReport
