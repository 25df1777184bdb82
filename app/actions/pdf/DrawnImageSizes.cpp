#include "DrawnImageSizes.h"

#include <cmath>
#include <optional>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>
#include <vector>

namespace {
// The linear part of a PDF transform: translation never changes a drawn size.
struct Linear {
    double a = 1, b = 0, c = 0, d = 1;

    // `m` applied first, then this (PDF's row-vector order: m × this).
    Linear after(const Linear& m) const {
        return {m.a * a + m.b * c, m.a * b + m.b * d, m.c * a + m.d * c, m.c * b + m.d * d};
    }
    // The image's unit square maps to these two edges.
    DrawnSize unitSquare() const { return {std::hypot(a, b), std::hypot(c, d)}; }
};

struct Draw {
    QPDFObjGen image;
    Linear transform; // image space to the space the contents were read in
};

std::optional<Linear> linearFrom(std::vector<QPDFObjectHandle>& operands) {
    if (operands.size() != 6) return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        if (!operands[size_t(i)].isNumber()) return std::nullopt;
        v[i] = operands[size_t(i)].getNumericValue();
    }
    return Linear{v[0], v[1], v[2], v[3]};
}

Linear formMatrix(QPDFObjectHandle form) {
    auto m = form.getDict().getKey("/Matrix");
    if (!m.isArray() || m.getArrayNItems() != 6) return {};
    std::vector<QPDFObjectHandle> items = m.getArrayAsVector();
    return linearFrom(items).value_or(Linear{});
}

// The images each form draws, relative to the form's own space; a form drawn on every page is
// read once.
class FormCache {
public:
    std::vector<Draw> draws(QPDFObjectHandle form, QPDFObjectHandle inheritedResources, int depth);

private:
    std::map<QPDFObjGen, std::vector<Draw>> forms_;
    std::set<QPDFObjGen> reading_; // forms that draw themselves are not followed round
};

// Follows q, Q, cm and Do through one content stream and records where images are drawn.
class ContentsWalker : public QPDFObjectHandle::ParserCallbacks {
public:
    ContentsWalker(QPDFObjectHandle resources, FormCache& forms, int depth)
        : resources_(std::move(resources)), forms_(forms), depth_(depth) {}

    void handleObject(QPDFObjectHandle object) override {
        if (!object.isOperator()) {
            operands_.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        if (op == "q") {
            saved_.push_back(ctm_);
        } else if (op == "Q") {
            if (!saved_.empty()) {
                ctm_ = saved_.back();
                saved_.pop_back();
            }
        } else if (op == "cm") {
            if (auto m = linearFrom(operands_)) ctm_ = ctm_.after(*m);
        } else if (op == "Do" && operands_.size() == 1 && operands_[0].isName()) {
            paint(operands_[0].getName());
        }
        operands_.clear();
    }
    void handleEOF() override {}

    std::vector<Draw> draws;

private:
    void paint(const std::string& name) {
        if (!resources_.isDictionary()) return;
        auto xobjects = resources_.getKey("/XObject");
        if (!xobjects.isDictionary()) return;
        auto xobject = xobjects.getKey(name);
        if (!xobject.isStream()) return;
        auto subtype = xobject.getDict().getKey("/Subtype");
        if (subtype.isNameAndEquals("/Image")) {
            draws.push_back({xobject.getObjGen(), ctm_});
        } else if (subtype.isNameAndEquals("/Form")) {
            const Linear toHere = ctm_.after(formMatrix(xobject));
            for (auto& draw : forms_.draws(xobject, resources_, depth_ + 1))
                draws.push_back({draw.image, toHere.after(draw.transform)});
        }
    }

    QPDFObjectHandle resources_;
    FormCache& forms_;
    int depth_;
    Linear ctm_;
    std::vector<Linear> saved_;
    std::vector<QPDFObjectHandle> operands_;
};

std::vector<Draw> FormCache::draws(QPDFObjectHandle form, QPDFObjectHandle inheritedResources, int depth) {
    const QPDFObjGen id = form.getObjGen();
    if (auto found = forms_.find(id); found != forms_.end()) return found->second;
    if (depth > 12 || reading_.count(id)) return {};
    auto resources = form.getDict().getKey("/Resources");
    // A form without resources of its own uses those of whatever draws it (an old convention), so
    // its draws depend on the caller and are not kept.
    const bool own = resources.isDictionary();
    reading_.insert(id);
    ContentsWalker walker(own ? resources : inheritedResources, *this, depth);
    try {
        form.parseAsContents(&walker);
    } catch (const std::exception&) {
        // What was read before the damage still counts.
    }
    reading_.erase(id);
    if (own) forms_[id] = walker.draws;
    return walker.draws;
}

void grow(DrawnSize& size, const DrawnSize& by) {
    size.width = std::max(size.width, by.width);
    size.height = std::max(size.height, by.height);
}
} // namespace

std::map<QPDFObjGen, DrawnSize> drawnImageSizes(QPDF& pdf) {
    std::map<QPDFObjGen, DrawnSize> drawn;
    std::map<QPDFObjGen, DrawnSize> bounds; // page sizes, for images whose drawing was not seen
    FormCache forms;
    std::vector<QPDFPageObjectHelper> pages;
    try {
        pages = QPDFPageDocumentHelper(pdf).getAllPages();
    } catch (const std::exception&) {
        return {};
    }
    for (auto& page : pages) {
        try {
            double unit = 1;
            auto userUnit = page.getObjectHandle().getKey("/UserUnit");
            if (userUnit.isNumber() && userUnit.getNumericValue() > 0) unit = userUnit.getNumericValue();
            const Linear pageSpace{unit, 0, 0, unit};
            auto box = page.getMediaBox().getArrayAsRectangle();
            const DrawnSize pageSize{std::abs(box.urx - box.llx) * unit, std::abs(box.ury - box.lly) * unit};

            bool followed = true;
            ContentsWalker walker(page.getAttribute("/Resources", false), forms, 0);
            try {
                page.parseContents(&walker);
            } catch (const std::exception&) {
                followed = false;
            }
            for (auto& draw : walker.draws)
                grow(drawn[draw.image], pageSpace.after(draw.transform).unitSquare());
            page.forEachImage(true, [&](QPDFObjectHandle& image, QPDFObjectHandle&, const std::string&) {
                const QPDFObjGen id = image.getObjGen();
                grow(bounds[id], pageSize);
                // Damaged contents may hide a larger drawing than the ones read.
                if (!followed) grow(drawn[id], pageSize);
            });
        } catch (const std::exception&) {
            // A page that cannot be read adds nothing.
        }
    }
    for (auto& [id, bound] : bounds)
        if (!drawn.count(id)) drawn[id] = bound;
    return drawn;
}
