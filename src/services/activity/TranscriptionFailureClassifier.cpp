// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/activity/TranscriptionFailureClassifier.h"

#include "base/text/FoldedText.h"
#include "core/FailureCause.h"

#include <QList>

#include <initializer_list>

namespace qm {

namespace {

using Category = TranscriptionFailureRecovery::Category;

struct KeywordGroup {
    Category category;
    std::initializer_list<const char*> keywords;
};

// Tested in this order, which is not the categories' own; the first group with
// a hit decides, so "Model load failed: out of memory" is a resources failure
// although it names the model. "can't read" carries the ASCII apostrophe only.
const KeywordGroup keywordGroups[] = {
    {Category::resources, {"out of memory", "memory pressure", "allocation", "resource exhausted"}},
    {Category::permission, {"permission", "denied", "microphone access", "not authorized"}},
    {Category::setup, {"not loaded", "not ready", "model", "engine", "whisper", "qwen", "gigaam", "parakeet"}},
    {Category::input, {"can't read", "cannot read", "decode", "unsupported", "format", "corrupt", "media"}},
    {Category::storage, {"no space", "disk full", "read-only", "could not write", "cannot write", "save failed"}},
};

bool containsAny(const QString& text, std::initializer_list<const char*> keywords)
{
    for (const char* keyword : keywords) {
        if (text.contains(QLatin1StringView(keyword)))
            return true;
    }
    return false;
}

} // namespace

TranscriptionFailureRecovery classifyTranscriptionFailure(const QString& failureText,
                                                          std::optional<FailureCause> cause)
{
    TranscriptionFailureRecovery recovery = TranscriptionFailureRecovery::of(Category::processing);
    const QString text = foldedForMatching(failureText);
    for (const KeywordGroup& group : keywordGroups) {
        if (containsAny(text, group.keywords)) {
            recovery = TranscriptionFailureRecovery::of(group.category);
            break;
        }
    }
    if (cause)
        recovery.reason = failureCauseKey(*cause);
    return recovery;
}

} // namespace qm
