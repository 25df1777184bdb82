#include "actions/documents/HtmlReader.h"
#include "actions/documents/TextDocumentConversion.h"

#include "RichTextQueries.h"

#include <gtest/gtest.h>

using namespace rich_text_queries;

namespace {
std::vector<std::string> textOfPage(const std::string& html) {
    return texts(fromTextDocument(*readHtml(QByteArray::fromStdString(html), "/nowhere/page.html")));
}
} // namespace

// Ordered lists count from their start attribute in the list's own style, as browsers number
// them; lists without one, nested lists and text that only looks like a tag are left as they are.
TEST(HtmlListStarts, OrderedListsCountFromTheirStart) {
    struct Case {
        std::string html;
        std::vector<std::string> text;
    } cases[] = {
        {"<ol start=\"3\"><li>three<li>four</ol>", {"3. three", "4. four"}},
        {"<OL START='-1'><li>minus one<li>zero</OL>", {"-1. minus one", "0. zero"}},
        {"<ol type=\"a\" start=\"3\"><li>c</li></ol><ol type=\"I\" start=4><li>four</li></ol>",
         {"c. c", "IV. four"}},
        {"<ol start=\"27\" type=\"A\"><li>after Z</li></ol>", {"AA. after Z"}},
        {"<ol style=\"list-style-type: lower-roman\" start=\"2\"><li>two</li></ol>", {"ii. two"}},
        {"<ol start=\"2\"><li>two<ol><li>nested from one</li></ol></li><li>three</li></ol>",
         {"2. two", "\t1. nested from one", "3. three"}},
        {"<ol><li>one<ol start=\"5\"><li>nested five</li></ol></li></ol>", {"1. one", "\t5. nested five"}},
        {"<ol data-start=\"9\" start=\"x\"><li>one</li></ol><p>&lt;ol start=5&gt; is text</p>",
         {"1. one", "<ol start=5> is text"}},
    };
    for (auto& c : cases)
        EXPECT_EQ(textOfPage(c.html), c.text) << c.html;
}
