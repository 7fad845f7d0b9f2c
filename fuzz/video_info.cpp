// SPDX-License-Identifier: GPL-3.0-or-later
// The link helper's ".info.json" file of a downloaded video, read into the
// metadata kept in the library item, shown in the item's panel, then stored
// and read back as the library does when it saves and reopens that item. What
// the reader accepts must store without an error.

#include "library/VideoMetadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using qm::VideoMetadata;
    const auto metadata = VideoMetadata::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!metadata)
        return 0;
    metadata->formattedUploadDate();
    metadata->formattedDuration();
    VideoMetadata::compactCount(metadata->viewCount);
    VideoMetadata::compactCount(metadata->likeCount);
    VideoMetadata::fromJson(metadata->toJson());
    return 0;
}
