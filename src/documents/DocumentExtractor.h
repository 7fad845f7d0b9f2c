// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// The document extractor: reads a file's text for document reading and
// translation. So far it holds the error kinds every reader of a document
// raises; the readers themselves join it one format family at a time.
class DocumentExtractor {
public:
    // Why a document gave no text. The payload is the extension for
    // `unsupported` and a message (English, technical) for the other kinds.
    class Error : public std::runtime_error {
    public:
        enum class Kind { unsupported, extractionFailed, readFailed };

        Error(Kind kind, QString payload);

        static Error unsupported(QString extension) { return {Kind::unsupported, std::move(extension)}; }
        static Error extractionFailed(QString message) { return {Kind::extractionFailed, std::move(message)}; }
        static Error readFailed(QString message) { return {Kind::readFailed, std::move(message)}; }

        Kind kind() const { return m_kind; }
        const QString& payload() const { return m_payload; }
        // "Unsupported file type: .xyz", "Could not extract text — …" or
        // "Could not read file — …", in the interface language.
        QString userMessage() const;

    private:
        Kind m_kind;
        QString m_payload;
    };
};

} // namespace qm
