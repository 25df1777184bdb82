#include "shell/PasteHandOff.h"
#include "ModelFixture.h"
#include "ShellFakes.h"
#include "miniapps/clipboard/ClipboardFakes.h"
#include "miniapps/clipboard/ClipboardStore.h"

class PasteHandOffTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        model = makeModel();
        withAnimation(std::nullopt, [&] { model->expand(NotchMode::app(AppID::clipboard)); });
        queue->advance(1);
        clips->items.set({older, newer});
    }
    std::shared_ptr<NotchModel> model;
    std::shared_ptr<FakePasteboard> pasteboard = std::make_shared<FakePasteboard>();
    std::shared_ptr<ClipboardStore> clips =
        ClipboardStore::create(false, pasteboard, std::make_shared<FakeFrontApplication>());
    std::shared_ptr<FakeKeyboard> keyboard = std::make_shared<FakeKeyboard>();
    Clip older = makeClip(Clip::Kind::text, "older"), newer = makeClip(Clip::Kind::text, "newer");
};

TEST_F(PasteHandOffTest, PutsTheEntryBackClosesTheNotchAndPastesAMomentLater) {
    PasteHandOff handOff(model, clips, keyboard);
    EXPECT_TRUE(handOff.canPaste());
    handOff.paste(newer);
    EXPECT_EQ(pasteboard->content.text, "newer");
    EXPECT_EQ(clips->items()[0], newer);
    EXPECT_FALSE(model->expanded());
    queue->advance(0.19);
    EXPECT_TRUE(keyboard->posted.empty());
    queue->advance(0.02);
    EXPECT_EQ(keyboard->posted, std::vector<KeyStroke>{PasteHandOff::shortcut()});
    EXPECT_EQ(PasteHandOff::shortcut(), (KeyStroke{"v", KeyStroke::control}));
}

TEST_F(PasteHandOffTest, WithoutLeaveToTypeTheEntryIsOnlyPutBackAndTheNotchStaysOpen) {
    keyboard->allowed = false;
    PasteHandOff handOff(model, clips, keyboard);
    EXPECT_FALSE(handOff.canPaste());
    handOff.paste(newer);
    EXPECT_EQ(pasteboard->content.text, "newer");
    EXPECT_TRUE(model->expanded());
    queue->advance(1);
    EXPECT_TRUE(keyboard->posted.empty());
}
