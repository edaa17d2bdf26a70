#include "output/html_escape.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>

using output::EncodePageCp936;
using output::HtmlEscape;
using output::HtmlPathAttribute;

TEST(HtmlEscape, MarkupCharactersBecomeEntities)
{
    const struct {
        const char *text;
        const char *escaped;
    } cases[] = {
        {"", ""},
        {"营业收入", "营业收入"},
        {"A&B", "A&amp;B"},
        {"<b>粗</b>", "&lt;b&gt;粗&lt;/b&gt;"},
        {R"(say "hi")", "say &quot;hi&quot;"},
        {"it's", "it&#39;s"},
        {"&amp;", "&amp;amp;"}, // escaped once more, never taken as markup
        {"12.50%", "12.50%"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HtmlEscape(QString::fromUtf8(c.text)), QString::fromUtf8(c.escaped));
    }
}

TEST(HtmlEscape, PathAttributeKeepsOrdinaryPathsAndEncodesTheRest)
{
    EXPECT_EQ(HtmlPathAttribute(QStringLiteral("/home/user/.local/share/morvex/html/tu1.bmp")),
              QStringLiteral("/home/user/.local/share/morvex/html/tu1.bmp"));
    // Characters that would end the quoted value or change the URL's meaning.
    EXPECT_EQ(HtmlPathAttribute(QStringLiteral("/a b/c#d/e%f/g'h/i?.bmp")),
              QStringLiteral("/a%20b/c%23d/e%25f/g%27h/i%3F.bmp"));
    EXPECT_EQ(HtmlPathAttribute(QStringLiteral("/报表/tu1.bmp")), QStringLiteral("/%E6%8A%A5%E8%A1%A8/tu1.bmp"));
}

TEST(HtmlEscape, PageBytesAreCodePage936WithReferencesForMissingCharacters)
{
    const QString page = QStringLiteral("<td>营业收入 €</td>");
    EXPECT_EQ(EncodePageCp936(page), platform::toCp936(page));

    // Hangul and an emoji have no code in 936: numeric references keep them, neighbours unchanged.
    const QString mixed = QString::fromUtf8("中한b😀");
    EXPECT_EQ(EncodePageCp936(mixed), platform::toCp936(QStringLiteral("中")) + "&#54620;b&#128512;");
}
