// SPDX-License-Identifier: GPL-3.0-or-later
// A stored chat's records as the chat store reads them (a conversation, a
// message or an attachment record, chosen by the first byte), then written
// back: what the store writes must read back as the same record.

#include "JsonRecordRoundTrip.h"
#include "assistant/AssistantAttachment.h"
#include "assistant/AssistantConversation.h"
#include "assistant/AssistantMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        qm::fuzz::checkJsonRecordRoundTrip<qm::AssistantConversation>(bytes);
        break;
    case 1:
        qm::fuzz::checkJsonRecordRoundTrip<qm::AssistantMessage>(bytes);
        break;
    default:
        qm::fuzz::checkJsonRecordRoundTrip<qm::AssistantAttachment>(bytes);
        break;
    }
    return 0;
}
