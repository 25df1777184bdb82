#include "PdfFixtures.h"

#include "support/TestSupport.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace pdf_fixtures {
using namespace testing_support;

namespace {
std::string psString(const std::string& text) {
    std::string out = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out + ")";
}
} // namespace

void postscriptPdf(const fs::path& file, const std::string& program, double width, double height) {
    const fs::path ps = file.string() + ".ps";
    writeText(ps, program);
    std::ostringstream command;
    command << "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -dFIXEDMEDIA -dDEVICEWIDTHPOINTS=" << width
            << " -dDEVICEHEIGHTPOINTS=" << height << " -sOutputFile=" << quote(file.string()) << " "
            << quote(ps.string());
    sh(command.str());
    fs::remove(ps);
}

void textPdf(const fs::path& file, const std::vector<std::string>& pages, double width, double height) {
    std::string program = "/Helvetica findfont 14 scalefont setfont\n";
    for (auto& page : pages) {
        std::istringstream lines(page);
        std::string line;
        double y = height - 72;
        while (std::getline(lines, line)) {
            program += "72 " + std::to_string(y) + " moveto " + psString(line) + " show\n";
            y -= 20;
        }
        program += "showpage\n";
    }
    postscriptPdf(file, program, width, height);
}

void picturePdf(const fs::path& file, const std::vector<Picture>& pictures, double width, double height) {
    cairo_surface_t* pdf = cairo_pdf_surface_create(file.c_str(), width, height);
    cairo_t* cr = cairo_create(pdf);
    std::uint32_t seed = 12345;
    for (auto& picture : pictures) {
        cairo_surface_t* image = cairo_image_surface_create(
            picture.alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, picture.pixels, picture.pixels);
        cairo_surface_flush(image);
        unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (int y = 0; y < picture.pixels; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
            for (int x = 0; x < picture.pixels; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const std::uint32_t alpha = picture.alpha ? std::uint32_t(x * 255 / picture.pixels) : 255;
                // Premultiplied, as cairo keeps its pixels.
                const std::uint32_t r = ((seed >> 8) & 0xff) * alpha / 255,
                                    g = ((seed >> 16) & 0xff) * alpha / 255,
                                    b = ((seed >> 24) & 0xff) * alpha / 255;
                row[x] = (alpha << 24) | (r << 16) | (g << 8) | b;
            }
        }
        cairo_surface_mark_dirty(image);
        cairo_save(cr);
        cairo_translate(cr, picture.x, picture.y);
        cairo_scale(cr, picture.drawn / picture.pixels, picture.drawn / picture.pixels);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(image);
    }
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    ASSERT_EQ(cairo_surface_status(pdf), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(pdf);
}

void unicodeTextPdf(const fs::path& file, const std::string& utf8) {
    cairo_surface_t* pdf = cairo_pdf_surface_create(file.c_str(), 612, 792);
    cairo_t* cr = cairo_create(pdf);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 14);
    cairo_move_to(cr, 72, 100);
    cairo_show_text(cr, utf8.c_str());
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    ASSERT_EQ(cairo_surface_status(pdf), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(pdf);
}

void encryptedPdf(const fs::path& source, const fs::path& file, const std::string& userPassword) {
    sh("qpdf --encrypt " + quote(userPassword) + " owner-secret 256 -- " + quote(source.string()) + " " +
       quote(file.string()));
}

void handWrittenPdf(const fs::path& file, const std::vector<std::string>& objects) {
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    std::ofstream(file, std::ios::binary) << out;
}

int pageCount(const fs::path& file) {
    auto result = runProcess({"pdfinfo", file.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    auto at = result.out.find("Pages:");
    if (at == std::string::npos) return -1;
    return std::stoi(result.out.substr(at + 6));
}

std::string textOf(const fs::path& file) {
    auto result = runProcess({"pdftotext", file.string(), "-"});
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
}
} // namespace pdf_fixtures
