#include "actions/documents/HtmlCharset.h"

#include <gtest/gtest.h>

TEST(HtmlCharset, FindsTheDeclarationAsBrowsersPrescanForIt) {
    const std::string longScript =
        "<script>\nfor (i=0; i< to.length; i++) { s = \"<meta charset=koi8-r>\"; }\n" +
        std::string(4000, ' ') + "</script>\n";
    struct Case {
        const char* what;
        std::string page;
        std::string charset;
    } cases[] = {
        {"charset attribute", "<html><head><meta charset=\"Windows-1251\">", "windows-1251"},
        {"pragma, quoted", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-6\">",
         "iso-8859-6"},
        {"unquoted, with spaces around the equals sign",
         "<meta content=text/html; charset = iso-8859-6 http-equiv=Content-Type>", "iso-8859-6"},
        {"content without the pragma names nothing", "<meta content=\"text/html; charset=koi8-r\">", ""},
        {"after a long script",
         longScript + "<html><head><meta http-equiv=Content-Type "
                      "content='text/html; charset=windows-1251'>",
         "windows-1251"},
        {"in a comment it counts for nothing", "<!-- <meta charset=koi8-r> --><meta charset=utf-8>", "utf-8"},
        {"inside another tag's attribute it counts for nothing", "<a title='<meta charset=koi8-r>'>x</a>",
         ""},
        {"a page calling itself UTF-16 in bytes is UTF-8", "<meta charset=utf-16le>", "utf-8"},
        {"no declaration", "<html><body><p>plain</p></body></html>", ""},
        {"a label names its encoding", "<meta charset=' Latin1 '>", "windows-1252"},
        {"an unknown label is passed over for the next declaration",
         "<meta charset=\"3dwindows-1252\"\"><meta charset=x-sjis>", "shift_jis"},
        {"an encoding that hides markup is not honoured", "<meta charset=iso-2022-kr>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(declaredHtmlCharset(c.page), c.charset) << c.what;
}
