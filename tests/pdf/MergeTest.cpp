/*
 * Tests mergePDFs, which joins the pages of its inputs in order into one file named after the
 * first input with " merged" added. Inputs are built with textPdf or handWrittenPdf in temp
 * folders. The results are checked by page count, by the order of the extracted text, and by qpdf
 * reading the copied page dictionaries. The tests also fix the progress reports, the error and
 * untouched folder when no input has a page, and merging many inputs under a small open-file
 * limit.
 */
#include "PdfFixtures.h"
#include "actions/ActionError.h"
#include "actions/pdf/PdfTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <sys/resource.h>

using namespace testing_support;
using namespace pdf_fixtures;

TEST(MergePDFs, AppendsEveryPageInInputOrderNamedAfterTheFirst) {
    TempDir dir;
    textPdf(dir / "A.pdf", {"Alpha one", "Alpha two"});
    textPdf(dir / "B.pdf", {"Beta one"});
    std::vector<double> progress;
    const auto merged = mergePDFs({dir / "A.pdf", dir / "B.pdf"}, [&](double p) { progress.push_back(p); });

    EXPECT_EQ(merged, dir / "A merged.pdf");
    EXPECT_EQ(pageCount(merged), 3);
    const std::string text = textOf(merged);
    const auto a1 = text.find("Alpha one"), a2 = text.find("Alpha two"), b1 = text.find("Beta one");
    ASSERT_NE(b1, std::string::npos) << text;
    EXPECT_LT(a1, a2);
    EXPECT_LT(a2, b1);
    // Progress comes once per input as the share of inputs done, so two inputs give 0.5 and then
    // 1.0.
    EXPECT_EQ(progress, (std::vector<double>{0.5, 1.0}));
    // Only the result is added beside the inputs.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"A merged.pdf", "A.pdf", "B.pdf"}));
}

TEST(MergePDFs, KeepsInheritedPageAttributesAndAnnotations) {
    TempDir dir;
    textPdf(dir / "A.pdf", {"Alpha"});
    // The box and the turn live on the page tree, not on the page; the page carries a link.
    handWrittenPdf(
        dir / "Inherits.pdf",
        {"<< /Type /Catalog /Pages 2 0 R >>",
         "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 400] /Rotate 90 /Resources << >> >>",
         "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Annots [5 0 R] >>",
         "<< /Length 0 >>\nstream\n\nendstream",
         "<< /Type /Annot /Subtype /Link /Rect [10 10 50 50] /A << /S /URI /URI (https://example.org/) >> "
         ">>"});
    const auto merged = mergePDFs({dir / "A.pdf", dir / "Inherits.pdf"}, nullptr);

    QPDF pdf;
    pdf.processFile(merged.c_str());
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(pages.size(), 2u);
    auto copied = pages[1].getObjectHandle();
    // The page in Inherits.pdf has no MediaBox or Rotate of its own, so finding them on the copy
    // shows that the values inherited from the page tree were written onto it.
    EXPECT_EQ(copied.getKey("/MediaBox").unparseResolved(), "[ 0 0 300 400 ]");
    EXPECT_EQ(copied.getKey("/Rotate").getIntValue(), 90);
    auto annots = copied.getKey("/Annots");
    ASSERT_TRUE(annots.isArray());
    // The link annotation must come across whole, action included.
    ASSERT_EQ(annots.getArrayNItems(), 1);
    EXPECT_EQ(annots.getArrayItem(0).getKey("/A").getKey("/URI").getStringValue(), "https://example.org/");
}

TEST(MergePDFs, InputsWithoutAnyPageGiveNoResult) {
    TempDir dir;
    const std::vector<std::string> empty = {"<< /Type /Catalog /Pages 2 0 R >>",
                                            "<< /Type /Pages /Kids [] /Count 0 >>"};
    handWrittenPdf(dir / "E.pdf", empty);
    handWrittenPdf(dir / "F.pdf", empty);
    try {
        mergePDFs({dir / "E.pdf", dir / "F.pdf"}, nullptr);
        FAIL() << "merged nothing";
    } catch (const ActionError& e) {
        // With no pages at all, the merge fails at saving, and the folder afterwards holds only
        // the two inputs.
        EXPECT_EQ(e.message(), "Couldn't save the merged PDF");
    }
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"E.pdf", "F.pdf"}));
}

TEST(MergePDFs, ManyInputsAreReadWithoutKeepingEachOpen) {
    TempDir dir;
    textPdf(dir / "One.pdf", {"Same page"});
    Paths inputs;
    for (int i = 0; i < 150; ++i) {
        inputs.push_back(dir / ("Part " + std::to_string(i) + ".pdf"));
        fs::copy_file(dir / "One.pdf", inputs.back());
    }
    // Fewer descriptors than inputs: holding every source open would fail.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit few = saved;
    // Only the soft limit is lowered, so no privilege is needed and the saved limits can be put
    // back.
    few.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    fs::path merged;
    EXPECT_NO_THROW(merged = mergePDFs(inputs, nullptr));
    // Put back straight after the merge, so pageCount, textOf and the tests after this one run
    // with the usual limit.
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(pageCount(merged), 150);
    const std::string text = textOf(merged);
    size_t pages = 0;
    // Each step moves past the match by its 9 characters, so every page's text counts once.
    for (size_t at = 0; (at = text.find("Same page", at)) != std::string::npos; at += 9)
        ++pages;
    EXPECT_EQ(pages, 150u);
}
