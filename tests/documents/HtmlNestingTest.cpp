#include "actions/documents/HtmlNesting.h"

#include <gtest/gtest.h>

TEST(HtmlNesting, CountsOpenElementsAsParsersCloseThem) {
    struct Case {
        std::string html;
        int depth;
    } cases[] = {
        {"", 0},
        {"plain text < not a tag", 0},
        {"<html><body><p>a<p>b<li>c<br><img src=x>", 2},
        {"<div><div></div><div><span></span></div></div>", 3},
        {"<div><b><i>unclosed</div><div>after</div>", 3},
        {"<!-- <div><div><div> --><script>if (a<b) x = '<div><div>'</script><div>", 1},
        {"<div title='a>b' data-x=\"<div>\"><div>", 2},
        {"<div/><span/>", 0},
        {"</div></div><div>", 1},
        {"<DIV><Div><dIv>", 3},
        {"<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>", 2},
        {"<!DOCTYPE html><?xml version='1.0'?><svg:g><svg:g>", 2},
    };
    for (auto& c : cases)
        EXPECT_EQ(htmlNestingDepth(c.html), c.depth) << c.html;
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<blockquote>";
    EXPECT_EQ(htmlNestingDepth(deep), 5000);
}
