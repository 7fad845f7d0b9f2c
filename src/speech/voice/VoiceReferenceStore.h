// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace qm {

// The one voice recording (with an optional transcript) that voice cloning
// reads text aloud in, kept in a private folder under the application's data
// folder: "voice-reference/v1" with "metadata.json" (schema 1) and the audio
// file it names. The store only reads: it loads and checks the folder once,
// when it is made, tightening the folder to 0700 and the files to 0600.
class VoiceReferenceStore final : public QObject {
    Q_OBJECT

public:
    struct Metadata {
        int schemaVersion = 1;
        QString storedFileName;
        QString originalFileName;
        qint64 byteCount = 0;
        double durationSeconds = 0;
        QDateTime importedAt;
        std::optional<QString> referenceText;

        friend bool operator==(const Metadata&, const Metadata&) = default;
        // Throws std::runtime_error naming what could not be decoded.
        static Metadata fromJson(const QByteArray& json);
    };

    struct SynthesisReference {
        QString audioPath;
        std::optional<QString> text;
        friend bool operator==(const SynthesisReference&, const SynthesisReference&) = default;
    };

    // A check the stored reference did not pass, with its user message.
    class StoreError : public std::runtime_error {
    public:
        enum class Kind { tooLarge, tooShort, tooLong, transcriptTooLong, unavailable, empty, unreadableAudio,
                          invalidStoredReference };
        StoreError(Kind kind, double limit = 0);
        Kind kind() const { return m_kind; }
        QString description() const;

    private:
        Kind m_kind;
        double m_limit;
    };

    static constexpr qint64 largestAudioBytes = 26'214'400; // 25 MiB
    static constexpr double shortestSeconds = 1.0;
    static constexpr double longestSeconds = 30.0;

    // Loads the reference from `root`, or from the default folder when empty.
    explicit VoiceReferenceStore(const QString& root = {}, QObject* parent = nullptr);

    static VoiceReferenceStore& shared();
    // The default folder: the data folder holding "voice-reference", then "voice-reference/v1".
    static QString defaultRoot();

    const std::optional<Metadata>& metadata() const { return m_metadata; }
    // Why the stored reference could not be loaded, in words for users, and
    // the cause of that failure when it is known.
    const std::optional<QString>& lastError() const { return m_lastError; }
    const std::optional<FailureCause>& lastErrorCause() const { return m_lastErrorCause; }
    QString root() const { return m_root; }

    // The reference to clone from: none without consent, without a stored
    // reference, or when its audio file is no longer readable.
    std::optional<SynthesisReference> synthesisReference(bool cloningEnabled) const;

    // The audio file's size and length; throws StoreError.
    static std::pair<qint64, double> validateAudio(const QString& path);

private:
    std::optional<Metadata> loadMetadata() const;
    std::optional<QString> audioPath(const Metadata& metadata) const;

    QString m_root;
    std::optional<Metadata> m_metadata;
    std::optional<QString> m_lastError;
    std::optional<FailureCause> m_lastErrorCause;
};

// Whether a usable reference exists for cloning with the user's consent: the
// answer the voice role gives.
bool hasUsableVoiceReference(bool cloningConsent);

} // namespace qm
