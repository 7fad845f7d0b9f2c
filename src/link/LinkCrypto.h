// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>

namespace qm {

struct QMLinkCredential;
struct QMLinkMessage;

// The link's encryption: HKDF-SHA256 direction keys from the pairing secret
// and ChaCha20-Poly1305 packets laid out as nonce (12) | ciphertext | tag (16).
namespace linkcrypto {

inline constexpr qsizetype packetOverhead = 28;
inline constexpr qsizetype largestJson = 5599972;
inline constexpr qsizetype largestPacket = largestJson + packetOverhead;

// RFC 5869 HKDF with SHA-256. Throws std::runtime_error when OpenSSL fails.
QByteArray hkdfSha256(const QByteArray& inputKey, const QByteArray& salt, const QByteArray& info, int length);

// RFC 8439 AEAD: ciphertext followed by the 16-byte tag.
QByteArray chachaPolySeal(const QByteArray& key, const QByteArray& nonce, const QByteArray& plaintext,
                          const QByteArray& associatedData);
// The plaintext, or nothing when the tag does not verify.
std::optional<QByteArray> chachaPolyOpen(const QByteArray& key, const QByteArray& nonce,
                                         const QByteArray& ciphertextAndTag, const QByteArray& associatedData);

// The key of one direction (this computer to the phone when `fromComputer`).
// `connectionSalt` is empty for the handshake and, for a connection that
// completed it, the phone's hello nonce followed by this computer's welcome
// nonce: every connection then has keys of its own, so a packet recorded on
// one never opens on another.
QByteArray directionKey(const QMLinkCredential& credential, bool fromComputer,
                        const QByteArray& connectionSalt = QByteArray());

// Validates and encodes the message, then seals it. Throws the validation
// error, or QMLinkError "too large to send" for JSON over 5,599,972 bytes.
QByteArray seal(const QMLinkMessage& message, const QByteArray& key, double now);
// Seals JSON bytes as they are (the size cap still applies).
QByteArray sealJson(const QByteArray& json, const QByteArray& key);
// The JSON inside a packet, or nothing when it does not open: shorter than 28
// bytes, a wrong key, a changed byte. Never says which.
std::optional<QByteArray> open(const QByteArray& packet, const QByteArray& key);

QByteArray randomBytes(int count);

} // namespace linkcrypto
} // namespace qm
