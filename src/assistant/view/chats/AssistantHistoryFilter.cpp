// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantHistoryFilter.h"

#include "base/text/FoldedText.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace qm {

// Picks and orders the chats the history shows, and the labels its project menu offers.
// visibleConversations runs matches on each chat, where the project filter is decided before the
// text search, then sorts by time. projects collects the distinct labels and sorts them with
// compareLabels, which splits both texts into runs of digits and non-digits and compares them pair
// by pair.
bool AssistantHistoryFilter::containsFolded(const QString& text, const QString& query)
{
    return foldedForMatching(text).contains(foldedForMatching(query));
}

bool AssistantHistoryFilter::matches(const AssistantConversation& conversation) const
{
    // Compares two optionals, so a chat without a project fails as soon as a filter is set.
    if (project && conversation.project != project)
        return false;
    if (query.isEmpty())
        return true;
    if (containsFolded(conversation.title, query))
        return true;
    return conversation.project && containsFolded(*conversation.project, query);
}

std::vector<AssistantConversation>
AssistantHistoryFilter::visibleConversations(const std::vector<AssistantConversation>& conversations) const
{
    std::vector<AssistantConversation> visible;
    std::copy_if(conversations.begin(), conversations.end(), std::back_inserter(visible),
                 [this](const AssistantConversation& conversation) { return matches(conversation); });
    std::stable_sort(visible.begin(), visible.end(),
                     [](const AssistantConversation& a, const AssistantConversation& b) { return a.updatedAt > b.updatedAt; });
    return visible;
}

// The ordering a file manager uses: runs of digits compare by their value
// ("2" before "10"), everything else by the locale's rules with case ignored.
// Done here rather than by the collator's numeric mode, which a collator
// without ICU does not have.
int AssistantHistoryFilter::compareLabels(const QString& a, const QString& b)
{
    static const QCollator collator = [] {
        QCollator made{QLocale()};
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    // Gives the end of the run that starts at `from`, which must lie inside the text: in "project
    // 10", 0 leads to 8 and 8 leads to 10.
    const auto runEnd = [](const QString& text, qsizetype from) {
        const bool digits = text.at(from).isDigit();
        qsizetype end = from;
        while (end < text.size() && text.at(end).isDigit() == digits)
            ++end;
        return end;
    };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const qsizetype iEnd = runEnd(a, i);
        const qsizetype jEnd = runEnd(b, j);
        const QStringView left = QStringView(a).sliced(i, iEnd - i);
        const QStringView right = QStringView(b).sliced(j, jEnd - j);
        int order = 0;
        if (left.front().isDigit() && right.front().isDigit()) {
            // Drops leading zeros but keeps the last character: "007" becomes "7" and "000"
            // becomes "0".
            const auto significant = [](QStringView run) {
                qsizetype zeros = 0;
                while (zeros + 1 < run.size() && run.at(zeros) == u'0')
                    ++zeros;
                return run.sliced(zeros);
            };
            const QStringView l = significant(left);
            const QStringView r = significant(right);
            // Without leading zeros the longer run is the larger number, so "10" follows "9".
            // Nothing is converted to an integer, so long runs cannot overflow.
            order = l.size() != r.size() ? (l.size() < r.size() ? -1 : 1) : l.compare(r);
        } else {
            order = collator.compare(left.toString().toCaseFolded(), right.toString().toCaseFolded());
        }
        if (order != 0)
            return order < 0 ? -1 : 1;
        i = iEnd;
        j = jEnd;
    }
    // The shared runs were equal, so the label with text left over comes later: "a" before "a2".
    // "a02" and "a2" both end here and compare equal.
    return i < a.size() ? 1 : j < b.size() ? -1 : 0;
}

QStringList AssistantHistoryFilter::projects(const std::vector<AssistantConversation>& conversations)
{
    QStringList labels;
    QSet<QString> seen;
    for (const AssistantConversation& conversation : conversations) {
        if (conversation.project && !seen.contains(*conversation.project)) {
            seen.insert(*conversation.project);
            labels << *conversation.project;
        }
    }
    // Labels that compare equal, such as "Plan" and "plan", are both kept, in the order they were
    // first seen.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const QString& a, const QString& b) { return compareLabels(a, b) < 0; });
    return labels;
}

} // namespace qm
