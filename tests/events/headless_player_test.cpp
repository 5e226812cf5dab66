// The headless player: length from the file, one notification per play request, errors that name the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/error.h"
#include "platform/headless/headless_application.h"
#include "platform/timer.h"
#include "tests/events/test_files.h"
#include "tests/platform/log_form.h"

namespace velmor::platform::testing {
namespace {

using Log = std::vector<std::string>;

// Plays silent wave files on the headless player and checks on the virtual clock when each play
// request is answered and with what value. The fixture writes a half-second file, starts the form
// and has OnNotify log the request number, the value and the time through Note. Play and Close
// mostly go through InHandler, because notifications are delivered after the handler that caused
// them. An error raised inside a handler ends in the application's error list, while one raised by
// a direct call reaches the test.
std::string ValueName(NotifyValue value) {
    switch (value) {
        case NotifyValue::Successful: return "successful";
        case NotifyValue::Superseded: return "superseded";
        case NotifyValue::Aborted: return "aborted";
        case NotifyValue::Failure: return "failure";
    }
    return "?";
}

class HeadlessPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        music = scratch.File("music.wav");
        // 4000 frames at 8000 a second last 500 ms, the figure behind the times expected below.
        WriteWav(music, 8000, 4000);  // half a second
        app.Run(form);
        form.Log.clear();
        player = app.CreateMediaPlayer();
        player->OnNotify = [&](int request, NotifyValue value) {
            form.Note("notify " + std::to_string(request) + " " + ValueName(value));
        };
        player->FileName = music;
    }

    // Runs a call as a handler, the way the game makes its play requests.
    template <typename F>
    void InHandler(F&& call) {
        form.DispatchHandler(call);
        // Leaves the clock where it is but lets whatever is already due be delivered.
        app.Wait(0);
    }

    velmor::testing::ScratchDir scratch{"player"};
    // Refers into scratch, so it must be declared after it.
    const std::filesystem::path& dir = scratch.Path();
    std::string music;
    HeadlessApplication app;
    LogForm form{app};
    std::unique_ptr<MediaPlayer> player;
};

TEST_F(HeadlessPlayerTest, PlaybackLastsAsLongAsTheFilesSound) {
    player->Open();
    EXPECT_TRUE(player->IsOpen());
    // The cast holds because a HeadlessApplication made this player.
    EXPECT_EQ(static_cast<HeadlessMediaPlayer*>(player.get())->DurationMs(), 500u);
    int request = 0;
    InHandler([&] { request = player->Play(); });
    EXPECT_EQ(request, 1);
    EXPECT_TRUE(player->IsPlaying());
    // One millisecond short of the end nothing may have been logged; the next one brings the
    // notification.
    app.Wait(499);
    EXPECT_TRUE(form.Log.empty());
    app.Wait(1);
    EXPECT_EQ(form.Log, (Log{"notify 1 successful @500"}));
    EXPECT_FALSE(player->IsPlaying());
}

// The first playback ends at 500 and the second starts at 700, so it ends at 1200. The player
// stays open after the end and needs no new Open.
TEST_F(HeadlessPlayerTest, PlayAfterTheEndStartsFromTheBeginning) {
    player->Open();
    InHandler([&] { player->Play(); });
    app.Wait(700);
    InHandler([&] { player->Play(); });
    app.Wait(1000);
    EXPECT_EQ(form.Log, (Log{"notify 1 successful @500", "notify 2 successful @1200"}));
}

TEST_F(HeadlessPlayerTest, NewerPlaySupersedesAndTheMusicGoesOn) {
    player->Open();
    InHandler([&] { player->Play(); });
    app.Wait(200);
    InHandler([&] { EXPECT_EQ(player->Play(), 2); });
    // The older request is told at once, after the handler; the music still ends at 500.
    EXPECT_EQ(form.Log, (Log{"notify 1 superseded @200"}));
    app.Wait(1000);
    // The second request does not restart the sound: it ends at 500, not at 200 + 500 = 700.
    EXPECT_EQ(form.Log, (Log{"notify 1 superseded @200", "notify 2 successful @500"}));
}

// The second Play supersedes the first while the handler is still running, yet the entry comes
// after "handler end". Request 2 is still playing, so it has no entry.
TEST_F(HeadlessPlayerTest, NotificationIsDeliveredAfterTheHandlerNotDuringIt) {
    player->Open();
    InHandler([&] {
        player->Play();
        player->Play();
        form.Log.push_back("handler end");
    });
    EXPECT_EQ(form.Log, (Log{"handler end", "notify 1 superseded @0"}));
}

TEST_F(HeadlessPlayerTest, CloseAbortsThePlaybackAndPlayOnAClosedPlayerRaises) {
    player->Open();
    InHandler([&] { player->Play(); });
    app.Wait(100);
    InHandler([&] { player->Close(); });
    EXPECT_FALSE(player->IsOpen());
    EXPECT_FALSE(player->IsPlaying());
    app.Wait(1000);
    // The wait runs well past 500, where the sound would have ended, so a single entry shows that
    // an aborted request is not reported a second time.
    EXPECT_EQ(form.Log, (Log{"notify 1 aborted @100"}));
    EXPECT_THROW(player->Play(), Error);
}

TEST_F(HeadlessPlayerTest, CloseWithoutPlaybackNotifiesNothing) {
    player->Open();
    InHandler([&] { player->Close(); });
    app.Wait(1000);
    EXPECT_TRUE(form.Log.empty());
}

TEST_F(HeadlessPlayerTest, PlayBeforeOpenRaisesAnErrorNamingTheFile) {
    try {
        player->Play();
        FAIL() << "Play on a closed player must raise";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("music.wav"), std::string::npos) << error.what();
    }
}

// The same error as in the test above, but raised inside a handler: it does not leave InHandler
// and is kept in Errors. The size is asserted first because the next line reads element 0.
TEST_F(HeadlessPlayerTest, ErrorInPlayIsShownInTheErrorBox) {
    InHandler([&] { player->Play(); });
    ASSERT_EQ(app.Errors().size(), 1u);
    EXPECT_NE(app.Errors()[0].find("not open"), std::string::npos) << app.Errors()[0];
}

// One player is used for all the files, so a failed Open must leave it able to try the next name.
TEST_F(HeadlessPlayerTest, FilesThatCannotBeOpenedRaiseErrorsNamingTheFile) {
    for (const std::string& name : UnopenableSoundFiles(dir)) {
        ExpectOpenFails(*player, name);
    }
}

// On POSIX systems a backslash is an ordinary character in a file name, so without the conversion
// this path would name no existing file.
TEST_F(HeadlessPlayerTest, BackslashBeforeTheFileNameIsReadAsASeparator) {
    player->FileName = dir.string() + "\\music.wav";
    EXPECT_NO_THROW(player->Open());
    EXPECT_TRUE(player->IsOpen());
}

// With no frames the length is 0, so the end is already due when InHandler waits 0 ms, and it is
// stamped @0.
TEST_F(HeadlessPlayerTest, EmptySoundEndsAtOnce) {
    const std::string silent = (dir / "silent.wav").string();
    WriteWav(silent, 8000, 0);
    player->FileName = silent;
    player->Open();
    InHandler([&] { player->Play(); });
    EXPECT_EQ(form.Log, (Log{"notify 1 successful @0"}));
}

// Both fall due at 500. The tick comes first although Play was called before the timer was
// enabled, so the order does not follow the order of the calls.
TEST_F(HeadlessPlayerTest, TimerTickBeforeTheEndOfMusicAtTheSameMoment) {
    Timer timer(app);
    timer.SetInterval(500);
    timer.OnTimer = [&] { form.Note("tick"); };
    player->Open();
    InHandler([&] {
        player->Play();
        timer.SetEnabled(true);
    });
    app.Wait(500);
    EXPECT_EQ(form.Log, (Log{"tick @500", "notify 1 successful @500"}));
}

}  // namespace
}  // namespace velmor::platform::testing
