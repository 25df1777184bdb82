#include "shell/ColorPickHandOff.h"
#include "ModelFixture.h"
#include "miniapps/color/ColorStore.h"

namespace {
class FakeSampler : public ColorSampler {
public:
    std::function<void(std::optional<RGBColor>)> answer;
    bool showing = false;
    void show(std::function<void(std::optional<RGBColor>)> a) override {
        answer = std::move(a);
        showing = true;
    }
};
} // namespace

class ColorPickHandOffTest : public ModelTest {};

TEST_F(ColorPickHandOffTest, TheNotchClosesForTheSamplerAndReopensOnTheColourPageEitherWay) {
    struct Case {
        const char* name;
        std::optional<RGBColor> chosen;
        std::vector<std::string> colors;
    } cases[] = {
        {"picked", RGBColor{1, 0, 0}, {"#FF0000"}},
        {"cancelled", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        auto model = makeModel();
        auto s = std::make_unique<FakeSampler>();
        FakeSampler* sampler = s.get();
        auto colors = std::make_shared<ColorStore>(false, std::move(s), [](const std::string&) {});
        withAnimation(std::nullopt, [&] { model->expand(NotchMode::app(AppID::todo)); });
        queue->advance(1);

        ColorPickHandOff(model, colors).pickColor();
        EXPECT_FALSE(model->expanded()) << c.name << ": the notch is out of the way";
        ASSERT_TRUE(sampler->showing) << c.name;
        queue->advance(1);
        EXPECT_FALSE(model->expanded()) << c.name << ": it stays closed while the sampler shows";

        sampler->answer(c.chosen);
        queue->advance(1);
        EXPECT_TRUE(model->expanded()) << c.name;
        EXPECT_EQ(model->mode(), NotchMode::app(AppID::color)) << c.name;
        EXPECT_EQ(colors->colors(), c.colors) << c.name;
    }
}
