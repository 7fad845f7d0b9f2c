// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http/HttpRequest.h"

namespace qm {

void HttpRequest::setRangeFrom(qint64 offset)
{
    headers.set("Range", "bytes=" + QByteArray::number(offset) + "-");
}

} // namespace qm
