// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/Server.h"

#include <QString>

#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <utility>
#include <vector>

namespace qm::TranslationEngine {

// Counts a capitalised word of three or more characters and notes it as seen
// mid-sentence when `mark` is no sentence start; empties `word` in every case.
void countCapitalisedWord(QString& word, std::map<QString, int>& counts, QChar mark, std::set<QString>& midSentence);
bool isNameCandidate(const QString& word, int count, const std::set<QString>& midSentence);
// The names worth asking about: seen three times and once mid-sentence, in
// the first 600,000 characters, the 40 most frequent first.
QStringList glossaryCandidates(const QString& text);

// The recurring proper nouns of a work with the renderings the model will
// use, from one request. Never throws: every failure gives an empty list.
std::vector<std::pair<QString, QString>> prescanGlossary(const QString& text, const std::optional<QString>& source,
                                                         const QString& target, const Server& server,
                                                         std::stop_token token);

} // namespace qm::TranslationEngine
