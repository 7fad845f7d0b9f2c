#include "platform/http/HttpRequest.h"

namespace qm {

void HttpRequest::setRangeFrom(qint64 offset)
{
    headers.set("Range", "bytes=" + QByteArray::number(offset) + "-");
}

} // namespace qm
