// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxResultSplitter.h"

#include <QRegularExpression>
#include <QStringList>

namespace qm {

namespace {

// Gathers consecutive spoken words into one open result and closes it at a long enough gap or at
// the end of the input. Each entry goes through spokenWord first, so a filler neither adds text
// nor moves the open result's end frame. Frame numbers become seconds only when a result is
// closed.
struct OpenResult {
    QStringList words;
    int startFrame = 0;
    int endFrame = 0;
};

SystemSpeechResult finished(const OpenResult& open, bool isFirst)
{
    const QString text = open.words.join(u' ');
    // The end frame is inclusive, hence the added one: frames 20 to 49 give 0.2 to 0.5 s.
    return {isFirst ? text : u' ' + text, double(open.startFrame) / PocketsphinxResultSplitter::framesPerSecond,
            double(open.endFrame + 1) / PocketsphinxResultSplitter::framesPerSecond};
}

} // namespace

std::optional<QString> PocketsphinxResultSplitter::spokenWord(const QString& entry)
{
    if (entry.isEmpty() || entry.startsWith(u'<') || entry.startsWith(u'[') || entry.startsWith(u'+'))
        return std::nullopt;
    static const QRegularExpression variant(QStringLiteral(R"(\(\d+\)$)"));
    QString word = entry;
    word.remove(variant);
    if (word.isEmpty())
        return std::nullopt;
    return word;
}

std::vector<SystemSpeechResult> PocketsphinxResultSplitter::split(const std::vector<PocketsphinxWord>& words)
{
    std::vector<SystemSpeechResult> results;
    std::optional<OpenResult> open;
    for (const PocketsphinxWord& entry : words) {
        const std::optional<QString> word = spokenWord(entry.word);
        if (!word)
            continue;
        // Counts the frames strictly between two words: after an end at 49, a start at 80 leaves
        // 30 and splits, 79 leaves 29 and joins.
        if (open && entry.startFrame - (open->endFrame + 1) >= pauseFrames) {
            results.push_back(finished(*open, results.empty()));
            open.reset();
        }
        if (!open)
            open = OpenResult{{}, entry.startFrame, entry.endFrame};
        open->words << *word;
        open->endFrame = entry.endFrame;
    }
    if (open)
        results.push_back(finished(*open, results.empty()));
    return results;
}

} // namespace qm
