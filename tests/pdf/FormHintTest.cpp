/*
 * Tests mayHaveForm, the byte scan that decides whether a PDF's form is worth asking qpdf about.
 * Files built in a temp folder cover a plain PDF, a catalogue with a form entry, escaped spellings
 * of the name, an object stream whose contents the scan can't see, names that only contain the
 * word, and an empty file.
 */
#include "PdfFixtures.h"
#include "actions/pdf/PdfFormHint.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testing_support;
using namespace pdf_fixtures;

// Reading a PDF asks qpdf about its form only when the file may have one; a form must never be
// missed, however its names are written.
TEST(FormHint, OnlyFilesThatMayHaveAFormAreSentToQpdf) {
    TempDir dir;
    textPdf(dir / "Plain.pdf", {"Just text"});
    const std::string plain = readText(dir / "Plain.pdf");
    // Each handmade case starts with the same catalogue object, so only the bytes appended to it
    // decide the answer.
    const std::string catalogue = "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    const struct {
        std::string name;
        std::string bytes;
        bool mayHaveForm;
    } cases[] = {
        {"Plain.pdf", plain, false},
        {"Form.pdf", catalogue + "<< /Type /Catalog /AcroForm 5 0 R >>", true},
        {"Escaped.pdf", catalogue + "<</Acro#46orm 5 0 R>>", true},
        {"AllEscaped.pdf", catalogue + "<</#41#63#72#6f#46#6F#72#6d[]>>", true},
        {"Streams.pdf", catalogue + "<< /Type/ObjStm /N 3 /First 12 >>", true},
        {"Lookalikes.pdf", catalogue + "<< /AcroFormat 1 /NotAcroForm 2 /ObjStms 3 >> (AcroForm)", false},
        {"Empty.pdf", "", false},
    };
    for (auto& c : cases) {
        // Plain.pdf already holds textPdf's output, so only the other cases are written.
        if (c.name != "Plain.pdf") writeText(dir / c.name, c.bytes);
        EXPECT_EQ(mayHaveForm(dir / c.name), c.mayHaveForm) << c.name;
    }
    EXPECT_TRUE(mayHaveForm(fixture("shared-unnamed-field.pdf")));
    // A file that can't be read, or a folder, must answer true, so a read failure leads to asking
    // qpdf.
    EXPECT_TRUE(mayHaveForm(dir / "Missing.pdf"));
    EXPECT_TRUE(mayHaveForm(dir.path()));
}
