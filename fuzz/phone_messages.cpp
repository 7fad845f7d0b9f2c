// SPDX-License-Identifier: GPL-3.0-or-later
// What the phone sends once a packet was opened: the message decoded and
// checked as the link checks every message before acting on it, and written
// back, which must decode again.

#include "base/Json.h"
#include "link/LinkTextError.h"
#include "link/QMLinkMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qm::QMLinkMessage message;
    try {
        message = qm::QMLinkMessage::decode(bytes);
    } catch (const qm::json::JsonError&) {
        return 0; // not a message: the connection is closed
    }
    try {
        message.validate(message.created);
    } catch (const qm::LinkTextError&) {
        return 0; // refused with the link's or the task queue's own text
    }
    // A message that passed the checks is written back as one that decodes.
    try {
        qm::QMLinkMessage::decode(message.encode());
    } catch (const qm::json::JsonError&) {
        __builtin_trap();
    }
    return 0;
}
