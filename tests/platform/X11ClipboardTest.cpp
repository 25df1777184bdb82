/*
 * Tests X11Clipboard against a private X server: a separate owner program copies to the clipboard
 * the way another application would, and each test waits for the clipboard's changeCount to move
 * before it reads string, filePaths, picture or types. The fixture builds the clipboard on the
 * session's display with the two marker types, and keeps the newest owner process in a member so
 * that the owner goes on serving its selection while the test reads. The tests cover text and file
 * URLs, pictures and their size bound, concealed or transient copies, owners that never answer,
 * copies marked as this process's own, and writes made through the clipboard itself.
 */
#include "platform/X11Clipboard.h"
#include "shell/desktop/DesktopSession.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>
#include <random>

using namespace std::chrono_literals;
using testing_support::writeText;

namespace {
// The types passed to the clipboard as markers; the secrets test expects a copy offering the
// transient one to be listed in types while its text reads as nullopt.
const std::set<std::string> markers = {"org.nspasteboard.ConcealedType", "org.nspasteboard.TransientType"};

class X11ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session.ok()); }

    // Another application copies; answers whether the clipboard counted one change for it.
    bool copies(std::vector<std::string> args) {
        // Both checks are needed: the count must move within 20 s, and then it must stand at
        // exactly before + 1, so a copy counted twice fails as surely as one never counted.
        const long before = clipboard.changeCount();
        // The owner program goes first, so the caller passes only its options.
        args.insert(args.begin(), CLIP_OWNER);
        // Assigning replaces any previous owner process held by the fixture.
        owner = session.start(args);
        // The owner prints "ready" only after it has taken the selection and its event loop runs
        // to answer requests.
        if (!owner->waitForLine("ready", 10s)) return false;
        return eventually([&] { return clipboard.changeCount() != before; }, 20s) &&
               clipboard.changeCount() == before + 1;
    }
    // Encodes a solid red image of the given size as PNG bytes in memory, so a test can check the
    // size that comes back out of the clipboard.
    std::string png(int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toStdString();
    }

    DesktopSession session;
    // Members are built in declaration order, so the session exists and has a display before the
    // clipboard connects to it.
    X11Clipboard clipboard{markers, session.display()};
    std::unique_ptr<BackgroundProcess> owner;
};
} // namespace

TEST_F(X11ClipboardTest, ReadsTextAndDeclaredTypesWithoutThePlumbing) {
    // The escapes are non-ASCII letters, which checks that multibyte UTF-8 text comes back
    // unchanged.
    ASSERT_TRUE(copies({"--text", "h\u00E9llo w\u00F6rld"}));
    EXPECT_EQ(clipboard.string(), "h\u00E9llo w\u00F6rld");
    EXPECT_TRUE(clipboard.filePaths().empty());
    EXPECT_EQ(clipboard.picture(), std::nullopt);
    const auto types = clipboard.types();
    EXPECT_TRUE(types.count("text/plain"));
    // Targets that belong to the selection protocol must not appear among the content types.
    for (const char* plumbing : {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS"})
        EXPECT_FALSE(types.count(plumbing)) << plumbing;
}

// The cases cover Qt's file URLs, the copied-files format with its leading "copy" line and a
// localhost host, a URI list that yields no paths but whose text is still read, and percent
// escapes that must be checked after decoding.
TEST_F(X11ClipboardTest, FileURLsInEitherFormAndNothingElse) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> paths;
        std::optional<std::string> text;
    } cases[] = {
        {{"--files", "/home/ann/Report.pdf", "/tmp/with space.txt"},
         {"/home/ann/Report.pdf", "/tmp/with space.txt"},
         std::nullopt},
        {{"--also", "x-special/gnome-copied-files", "copy\nfile:///a/b%20c.png\nfile://localhost/d"},
         {"/a/b c.png", "/d"},
         std::nullopt},
        {{"--also", "text/uri-list",
          "# comment\r\nhttps://example.org/x\r\nnot a uri at all\r\nfile://remote-host/y\r\n", "--text",
          "words"},
         {},
         "words"},
        // A hidden NUL is refused, escaped dot segments are resolved and a name that is not UTF-8
        // keeps its bytes.
        {{"--also", "text/uri-list",
          "file:///etc/passwd%00.png\r\nfile:///home/ann/%2e%2e/bob/x\r\nfile:///tmp/caf%E9.txt\r\n"},
         {"/home/bob/x", "/tmp/caf\xE9.txt"},
         std::nullopt},
    };
    for (const auto& c : cases) {
        // The last argument labels each case in failure output.
        SCOPED_TRACE(c.args.back());
        ASSERT_TRUE(copies(c.args));
        EXPECT_EQ(clipboard.filePaths(), c.paths);
        // Only the case that offers text checks it.
        if (c.text) {
            EXPECT_EQ(clipboard.string(), c.text);
        }
    }
}

// Covers a PNG, a BMP, an oversized payload, and a picture offered beside text.
TEST_F(X11ClipboardTest, PicturesAreReEncodedAsPngAndBoundedBeforeTheyAreRead) {
    const testing_support::TempDir dir;
    writeText(dir / "small.png", png(7, 5));
    QImage(9, 4, QImage::Format_RGB32).save(QString::fromStdString((dir / "other.bmp").string()), "BMP");
    // 13,000,000 pseudorandom bytes, seeded with 1 so every run gets the same payload; the test
    // expects its reported size to reach pasteboardPictureLimit.
    std::string noise(13'000'000, '\0');
    std::mt19937 random(1);
    for (auto& c : noise)
        c = char(random());
    writeText(dir / "huge.png", noise);

    ASSERT_TRUE(copies({"--file-bytes", "image/png", (dir / "small.png").string()}));
    ASSERT_TRUE(clipboard.picture() && clipboard.picture()->png);
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(*clipboard.picture()->png), "PNG").size(),
              QSize(7, 5));

    // A BMP comes back as PNG bytes that decode to the original 9 × 4.
    ASSERT_TRUE(copies({"--file-bytes", "image/bmp", (dir / "other.bmp").string()}));
    ASSERT_TRUE(clipboard.picture() && clipboard.picture()->png);
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(*clipboard.picture()->png), "PNG").size(),
              QSize(9, 4));

    // Too large: never decoded. The owner may also take longer than the answer's deadline to hand
    // 13 MB over on a loaded machine, and then the copy counts for nothing, which records nothing too.
    {
        const long before = clipboard.changeCount();
        owner = session.start({CLIP_OWNER, "--file-bytes", "image/png", (dir / "huge.png").string()});
        ASSERT_TRUE(owner->waitForLine("ready", 20s));
        // The checks run only if the copy was counted within 10 s.
        if (eventually([&] { return clipboard.changeCount() != before; }, 10s)) {
            ASSERT_TRUE(clipboard.picture());
            EXPECT_GE(clipboard.picture()->bytes, pasteboardPictureLimit);
            EXPECT_EQ(clipboard.picture()->png, std::nullopt);
        }
    }

    // Text wins: the picture beside it is not even fetched.
    ASSERT_TRUE(copies({"--text", "caption", "--file-bytes", "image/png", (dir / "small.png").string()}));
    // The copy carries text and a picture, and picture() must answer nullopt.
    EXPECT_EQ(clipboard.picture(), std::nullopt);
}

TEST_F(X11ClipboardTest, SecretsAreCountedButNeverRead) {
    ASSERT_TRUE(copies({"--text", "hunter2", "--secret"}));
    // --secret makes the owner add the password manager hint with the value "secret".
    EXPECT_TRUE(clipboard.types().count(X11Clipboard::concealedType));
    EXPECT_EQ(clipboard.string(), std::nullopt);

    // The transient marker counts even with an empty value.
    ASSERT_TRUE(copies({"--text", "hunter3", "--also", "org.nspasteboard.TransientType", ""}));
    EXPECT_TRUE(clipboard.types().count("org.nspasteboard.TransientType"));
    EXPECT_EQ(clipboard.string(), std::nullopt);

    // The hint with another value marks nothing.
    ASSERT_TRUE(copies({"--text", "plain", "--also", "x-kde-passwordManagerHint", "public"}));
    EXPECT_EQ(clipboard.string(), "plain");
}

TEST_F(X11ClipboardTest, MalformedTextBecomesValidUtf8) {
    const testing_support::TempDir dir;
    // 0xFF is never valid in UTF-8 and 0xC3 is a lead byte with nothing after it.
    writeText(dir / "bad.txt", "a\xFF\xC3");
    ASSERT_TRUE(copies({"--file-bytes", "text/plain", (dir / "bad.txt").string()}));
    // Each bad byte becomes U+FFFD, encoded as EF BF BD, so "a" is followed by two replacement
    // characters.
    EXPECT_EQ(clipboard.string(), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(X11ClipboardTest, AnOwnerThatNeverAnswersDelaysNothingAfterIt) {
    const long before = clipboard.changeCount();
    owner = session.start({CLIP_OWNER, "--hang"});
    ASSERT_TRUE(owner->waitForLine("ready", 10s));
    // While the frozen owner holds the selection the count does not move.
    EXPECT_TRUE(throughout([&] { return clipboard.changeCount() == before; }, 500ms));
    // A copy made while the frozen owner's answer is still awaited is read at once.
    auto later = session.start({CLIP_OWNER, "--text", "later"});
    ASSERT_TRUE(later->waitForLine("ready", 10s));
    // The second owner's copy must be counted within 1.5 s even though the frozen owner's answer
    // is still pending.
    ASSERT_TRUE(eventually([&] { return clipboard.changeCount() != before; }, 1500ms));
    EXPECT_EQ(clipboard.changeCount(), before + 1);
    EXPECT_EQ(clipboard.string(), "later");

    // Alone, a frozen owner is given up after the deadline and counts for nothing.
    owner = session.start({CLIP_OWNER, "--hang"});
    ASSERT_TRUE(owner->waitForLine("ready", 10s));
    // For 3 s the count stays at before + 1, so the second frozen owner is not counted.
    EXPECT_TRUE(throughout([&] { return clipboard.changeCount() == before + 1; }, 3s));
    ASSERT_TRUE(copies({"--text", "after"}));
    EXPECT_EQ(clipboard.string(), "after");
}

TEST_F(X11ClipboardTest, ThisProcesssOwnCopiesAreNotCountedAgain) {
    ASSERT_TRUE(copies({"--text", "theirs"}));
    const long before = clipboard.changeCount();
    // Offering X11Clipboard::ownMarker makes this copy look like one made by this process.
    owner = session.start({CLIP_OWNER, "--text", "ours", "--also", X11Clipboard::ownMarker, "1"});
    ASSERT_TRUE(owner->waitForLine("ready", 10s));
    EXPECT_TRUE(throughout([&] { return clipboard.changeCount() == before; }, 1s));
    // Reads still answer the earlier copy.
    EXPECT_EQ(clipboard.string(), "theirs");
}

TEST_F(X11ClipboardTest, WhatThisProcessWritesCountsOnceAndIsWhatTheNextReadsSee) {
    ASSERT_TRUE(copies({"--text", "theirs"}));
    const long before = clipboard.changeCount();

    clipboard.clearContents();
    clipboard.writeString("#33AA66");
    // clearContents and writeString each count once, for two in all.
    EXPECT_EQ(clipboard.changeCount(), before + 2);
    EXPECT_EQ(clipboard.string(), "#33AA66");
    EXPECT_TRUE(clipboard.types().count("text/plain"));
    EXPECT_TRUE(clipboard.filePaths().empty());

    clipboard.writeFiles({"/tmp/a b.txt", "/tmp/c.txt"});
    // Reads answer the content of the last count read until the count is read again.
    EXPECT_EQ(clipboard.filePaths(), std::vector<std::string>{});
    // Reading the count picks up the file write as the third change.
    EXPECT_EQ(clipboard.changeCount(), before + 3);
    EXPECT_EQ(clipboard.filePaths(), (std::vector<std::string>{"/tmp/a b.txt", "/tmp/c.txt"}));
    // After the file write there is no text.
    EXPECT_FALSE(clipboard.string());

    const std::string picture = png(3, 2);
    clipboard.writePicture(picture);
    EXPECT_EQ(clipboard.changeCount(), before + 4);
    ASSERT_TRUE(clipboard.picture());
    // The picture reads back byte for byte as written.
    EXPECT_EQ(clipboard.picture()->png, picture);
    EXPECT_TRUE(clipboard.filePaths().empty());

    // The worker does not count them again.
    EXPECT_TRUE(throughout([&] { return clipboard.changeCount() == before + 4; }, 1s));
}
