// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/repack/WebArchiveWriter.h"

#include "documents/repack/RepackError.h"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace qm::DocumentRepacker {

QByteArray webArchiveDocument(const QByteArray& html)
{
    using PlistOwner = std::unique_ptr<std::remove_pointer_t<plist_t>, decltype(&plist_free)>;
    const PlistOwner root(plist_new_dict(), &plist_free);
    plist_t main = plist_new_dict();
    plist_dict_set_item(main, "WebResourceData", plist_new_data(html.constData(), uint64_t(html.size())));
    plist_dict_set_item(main, "WebResourceMIMEType", plist_new_string("text/html"));
    plist_dict_set_item(main, "WebResourceTextEncodingName", plist_new_string("UTF-8"));
    plist_dict_set_item(main, "WebResourceURL", plist_new_string("about:blank"));
    plist_dict_set_item(main, "WebResourceFrameName", plist_new_string(""));
    plist_dict_set_item(root.get(), "WebMainResource", main);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    if (!bytes)
        throw Error::repackFailed(QStringLiteral("could not encode the web archive"));
    const QByteArray archive(bytes, qsizetype(length));
    std::free(bytes);
    return archive;
}

} // namespace qm::DocumentRepacker
