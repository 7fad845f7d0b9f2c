// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <string>

// How a file the user attaches to a chat, or adds to research, is taken in:
// as a document read for its text, as an image read by text recognition, or
// not at all. Shared by the research import and the assistant's attachments.
namespace qm::AssistantAttachmentImporter {

enum class Kind { document, image, unsupported };

// By the file's lower-cased extension: a document when document extraction
// reads it (and does not refuse it with a reason), else an image when it is
// one of the known image extensions or the MIME database types it as an
// image, else unsupported.
Kind isSupported(const QString& path);

// The failure of an attachment import.
class ImportError : public std::exception {
public:
    enum class Kind { unsupported, tooLarge, emptyText, imageDecodeFailed, ocrFailed };

    // A file above `limitBytes`.
    static ImportError tooLarge(qint64 limitBytes);
    // A type attachments do not take; `extension` lower-cased, empty for none.
    static ImportError unsupported(const QString& extension);
    static ImportError emptyText();
    static ImportError ocrFailed();

    Kind kind() const { return m_kind; }
    qint64 limitBytes() const { return m_limitBytes; }
    const QString& extension() const { return m_extension; }
    // "Attachment is too large. The local limit is 25 MB.", "This attachment
    // type is not supported: .heic", ..., in the interface language.
    QString localizedDescription() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    ImportError(Kind kind, qint64 limitBytes, QString extension = {});
    QString describe(const std::function<QString(const QString&)>& lookup) const;

    Kind m_kind;
    qint64 m_limitBytes = 0;
    QString m_extension;
    std::string m_what;
};

} // namespace qm::AssistantAttachmentImporter
