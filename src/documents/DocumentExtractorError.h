// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>
#include <string>

namespace qm::DocumentExtractor {

// The one failure of every document reader. Callers show `localizedDescription`
// unchanged (activity list, chat tool result, a translation job's error file),
// so the payload is a short English phrase: a file name, a count, a tool's
// message. A cancelled read never ends in this error but in CancellationError.
class Error : public std::exception {
public:
    enum class Kind {
        unsupported,
        unsupportedWithReason,
        extractionFailed,
        readFailed,
        corrupt,
        passwordProtected,
        drmProtected,
        unsafeArchive,
        tooLarge,
        noReadableText,
    };

    static Error unsupported(const QString& extension);
    static Error unsupportedWithReason(const QString& extension, const QString& reason);
    static Error extractionFailed(const QString& detail);
    static Error readFailed(const QString& detail);
    static Error corrupt(const QString& detail);
    static Error passwordProtected(const QString& detail);
    static Error drmProtected(const QString& detail);
    static Error unsafeArchive(const QString& detail);
    static Error tooLarge(const QString& detail);
    static Error noReadableText(const QString& detail);

    Kind kind() const { return m_kind; }
    // The extension of the two unsupported kinds, the detail of every other kind.
    const QString& detail() const { return m_detail; }
    // The reason of `unsupportedWithReason`; empty for the other kinds.
    const QString& reason() const { return m_reason; }

    // Whether the document was refused to keep this computer safe (an unsafe
    // archive, or one past a size limit): another run would refuse it again.
    bool isSafetyRefusal() const { return m_kind == Kind::unsafeArchive || m_kind == Kind::tooLarge; }
    // The same for any error; false for anything that is no Error.
    static bool isSafetyRefusal(const std::exception_ptr& error);

    // The English format of a kind, with its placeholders ("%@").
    static QString descriptionFormat(Kind kind);
    // The text the user sees, in the interface language read from the user
    // defaults: the format is translated; a detail or reason only when it is a
    // key of the translation table (a file name stays as it is). Any thread.
    QString localizedDescription() const;

    // The English description, for logs.
    const char* what() const noexcept override { return m_what.c_str(); }

    friend bool operator==(const Error& a, const Error& b)
    {
        return a.m_kind == b.m_kind && a.m_detail == b.m_detail && a.m_reason == b.m_reason;
    }

private:
    Error(Kind kind, QString detail, QString reason = {});

    Kind m_kind;
    QString m_detail;
    QString m_reason;
    std::string m_what;
};

} // namespace qm::DocumentExtractor
