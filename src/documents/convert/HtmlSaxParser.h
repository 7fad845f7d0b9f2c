// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <libxml/HTMLparser.h>

#include <memory>

// What the readers of HTML through libxml2's parser share: a context that
// hands elements and text to a reader and builds no tree, and the check that
// the parser did not give up part way.
namespace qm::DocumentExtractor {

using HtmlParserContext = std::unique_ptr<htmlParserCtxt, decltype(&htmlFreeParserCtxt)>;

// A context whose start and end tags and text (also white space and CDATA)
// go to the three callbacks, with `reader` in its user field; comments and
// processing instructions are dropped. Throws `corrupt` "invalid HTML in " +
// name + ": out of memory".
HtmlParserContext htmlReadingContext(void* reader, startElementSAXFunc start, endElementSAXFunc end,
                                     charactersSAXFunc characters, const QString& name);

// The parser recovers from ordinary mistakes; one it stopped at (its own depth
// limit, above all) would leave only part of the page: `tooLarge` for the
// depth, `corrupt` with the parser's message otherwise.
void throwIfParserGaveUp(htmlParserCtxtPtr context, const QString& name);

} // namespace qm::DocumentExtractor
