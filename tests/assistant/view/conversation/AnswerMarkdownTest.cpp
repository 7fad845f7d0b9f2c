// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/conversation/AnswerMarkdown.h"

#include <gtest/gtest.h>

using qm::AnswerMarkdown::toStyledText;

// Feeds short Markdown snippets to toStyledText and compares the returned rich text exactly,
// character for character. One table covers the inline styles that are turned into tags, the other
// covers input that must come out as plain escaped text. Both loop with EXPECT_EQ and print the
// row's name, so one failing row does not hide the rest.
TEST(AnswerMarkdown, InlineStylesOnlyWithLinesKept)
{
    struct Case {
        const char* name;
        QString text;
        QString styled;
    };
    const std::vector<Case> cases{
        {"tool line", u"**Library**\nCompleted locally."_qs, u"<b>Library</b><br>Completed locally."_qs},
        {"emphasis", u"an *odd* and _rare_ case"_qs, u"an <i>odd</i> and <i>rare</i> case"_qs},
        {"code keeps its stars", u"run `a*b*c` now"_qs, u"run <code>a*b*c</code> now"_qs},
        {"snake case stays", u"see file_name_here"_qs, u"see file_name_here"_qs},
        {"heading and list as typed", u"# Title\n- item"_qs, u"# Title<br>- item"_qs},
        {"unmatched marks stay", u"2 * 3 and **open"_qs, u"2 * 3 and **open"_qs},
        {"web link shows its address", u"[docs](https://example.org/a?b=1&c=2)"_qs,
         u"docs (<a href=\"https://example.org/a?b=1&amp;c=2\">https://example.org/a?b=1&amp;c=2</a>)"_qs},
        {"emphasis in the address is not styled", u"[x](https://e.org/_a_)"_qs,
         u"x (<a href=\"https://e.org/_a_\">https://e.org/_a_</a>)"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toStyledText(c.text), c.styled) << c.name;
}

// Markup characters in the answer come back as entities, and of the addresses tried here only the
// https one becomes an anchor. The file and javascript addresses stay readable in brackets after
// their label.
TEST(AnswerMarkdown, NothingTheAnswerWritesBecomesMarkupOrAnOpenableLink)
{
    struct Case {
        const char* name;
        QString text;
        QString styled;
    };
    const std::vector<Case> cases{
        {"script", u"<script>alert(1)</script>"_qs, u"&lt;script&gt;alert(1)&lt;/script&gt;"_qs},
        {"bold tag", u"<b>loud</b>"_qs, u"&lt;b&gt;loud&lt;/b&gt;"_qs},
        {"file link is text", u"[notes](file:///etc/passwd)"_qs, u"notes (file:///etc/passwd)"_qs},
        {"javascript link is text", u"[x](javascript:alert(1))"_qs, u"x (javascript:alert(1)"_qs + u")"_qs},
        {"quote cannot leave the address",
         u"[x](https://e.org/\"onmouseover=\"y)"_qs,
         u"x (<a href=\"https://e.org/&quot;onmouseover=&quot;y\">https://e.org/&quot;onmouseover=&quot;y</a>)"_qs},
        {"html link is text", u"<a href=\"https://e.org\">x</a>"_qs,
         u"&lt;a href=&quot;https://e.org&quot;&gt;x&lt;/a&gt;"_qs},
        {"private marks dropped", u"a\uE0000\uE000b"_qs, u"a0b"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toStyledText(c.text), c.styled) << c.name;
}
