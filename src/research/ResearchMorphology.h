// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <stop_token>

namespace qm::ResearchMorphology {

// Russian word forms from the offline dictionary that ships as a raw-deflated
// resource: one line per lower-case headword, each field followed by a TAB.

inline constexpr const char* resourceName = "ResearchMorphologyRussian-v1";
inline constexpr const char* resourceExtension = "deflate";
inline constexpr const char* resourceSubfolder = "ResearchMorphology";

class Failure : public std::runtime_error {
public:
    enum class Case { unsupportedTerm, unknownTerm, ambiguousTerm, mixedCase, unavailableDictionary };

    explicit Failure(Case failureCase, QString term = {}, QStringList candidates = {});

    Case failureCase() const { return m_case; }
    const QString& term() const { return m_term; }
    const QStringList& candidates() const { return m_candidates; }
    // The English format text of the case.
    QString format() const;
    // The message in the interface language, with the term (and candidates) filled in.
    QString message() const;

private:
    Case m_case;
    QString m_term;
    QStringList m_candidates;
};

// The three values a resource must have to be used.
struct Expected {
    qint64 compressedLength = 0;
    QString digest; // SHA-256 of the compressed bytes, lower-case hexadecimal
    qint64 textLength = 0;
};

// The values of the resource this build ships.
Expected shippedResource();

// Finds the resource among the application's resources (top level, then the
// "ResearchMorphology" folder), checks and inflates it.
QString loadDictionary(std::stop_token stop = {});
// The same for a given file and its expected values.
QString loadDictionaryFrom(const QString& path, const Expected& expected, std::stop_token stop = {});

// The word forms of `term`, in dictionary order; with `caseSensitive`, in the
// term's own letter case (lower, upper or initial capital).
QStringList forms(const QString& term, bool caseSensitive, const QString& dictionary, std::stop_token stop = {});

} // namespace qm::ResearchMorphology
