// The real player on SDL's silent audio driver: its reports come back through the event queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "platform/error.h"
#include "platform/form.h"
#include "platform/sdl/sdl_application.h"
#include "tests/events/test_files.h"

namespace velmor::platform {
namespace {

class SdlPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // No display and no sound card are needed: SDL's dummy drivers stand in for both.
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        app = new SdlApplication();
    }
    static void TearDownTestSuite() {
        delete app;
        app = nullptr;
    }
    void SetUp() override {
        music = scratch.File("music.wav");
        testing::WriteWav(music, 8000, 2000);  // a quarter of a second
        form = std::make_unique<Form>(*app);
        player = app->CreateMediaPlayer();
        player->FileName = music;
        player->OnNotify = [this](int request, NotifyValue value) { notes.emplace_back(request, value); };
    }
    void TearDown() override {
        player.reset();
        form.reset();
    }
    // Runs the loop until `count` notifications have come, or five seconds have passed.
    void RunUntilNotes(std::size_t count) {
        for (int waited = 0; notes.size() < count && waited < 5000; waited += 20) {
            app->RunFor(*form, 20);
        }
    }
    int PlayInHandler() {
        int request = 0;
        form->DispatchHandler([&] { request = player->Play(); });
        return request;
    }

    static inline SdlApplication* app = nullptr;
    velmor::testing::ScratchDir scratch{"sdl-player"};
    const std::filesystem::path& dir = scratch.Path();
    std::string music;
    std::unique_ptr<Form> form;
    std::unique_ptr<MediaPlayer> player;
    std::vector<std::pair<int, NotifyValue>> notes;
};

using Notes = std::vector<std::pair<int, NotifyValue>>;

// The loop that delivers the player's reports also delivers what other threads post.
TEST_F(SdlPlayerTest, AnEventPostedFromAnotherThreadRunsOnceOnTheLoopsThread) {
    const std::thread::id loopThread = std::this_thread::get_id();
    int runs = 0;
    std::thread::id ranOn;
    std::thread worker([&] {
        app->PostFromAnyThread([&] {
            ++runs;
            ranOn = std::this_thread::get_id();
        });
    });
    worker.join();
    for (int waited = 0; runs == 0 && waited < 5000; waited += 20) {
        app->RunFor(*form, 20);
    }
    app->RunFor(*form, 40);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, loopThread);
}

TEST_F(SdlPlayerTest, EndOfPlaybackIsReportedOnceThroughTheLoop) {
    player->Open();
    EXPECT_EQ(PlayInHandler(), 1);
    EXPECT_TRUE(player->IsPlaying());
    RunUntilNotes(1);
    EXPECT_EQ(notes, (Notes{{1, NotifyValue::Successful}}));
    EXPECT_FALSE(player->IsPlaying());
    // Played again from the beginning after its end.
    EXPECT_EQ(PlayInHandler(), 2);
    RunUntilNotes(2);
    EXPECT_EQ(notes, (Notes{{1, NotifyValue::Successful}, {2, NotifyValue::Successful}}));
}

TEST_F(SdlPlayerTest, NewerPlaySupersedesTheRunningOne) {
    player->Open();
    PlayInHandler();
    PlayInHandler();
    RunUntilNotes(2);
    EXPECT_EQ(notes, (Notes{{1, NotifyValue::Superseded}, {2, NotifyValue::Successful}}));
}

TEST_F(SdlPlayerTest, CloseAbortsAndTheHaltIsNotTakenForAnEnd) {
    // A second and a half, so that the second playback is surely still running after the tenth of
    // a second below, however slowly a loaded machine runs the loop.
    testing::WriteWav(music, 8000, 12000);
    player->Open();
    PlayInHandler();
    form->DispatchHandler([&] { player->Close(); });
    // Opened and played again at once: the halted playback's report must not end this one.
    player->Open();
    PlayInHandler();
    app->RunFor(*form, 100);
    EXPECT_EQ(notes, (Notes{{1, NotifyValue::Aborted}}));
    EXPECT_TRUE(player->IsPlaying());
    RunUntilNotes(2);
    EXPECT_EQ(notes, (Notes{{1, NotifyValue::Aborted}, {2, NotifyValue::Successful}}));
}

// An open audio device keeps a thread of SDL's awake: it is open only while music plays.
TEST_F(SdlPlayerTest, TheAudioDeviceIsOpenOnlyWhileMusicPlays) {
    auto deviceOpen = [] { return SDL_WasInit(SDL_INIT_AUDIO) != 0; };
    player->Open();
    EXPECT_FALSE(deviceOpen()) << "opening the player reads the file and leaves the device closed";
    PlayInHandler();
    EXPECT_TRUE(deviceOpen());
    RunUntilNotes(1);
    EXPECT_FALSE(deviceOpen()) << "the end of the music closes the device";
    PlayInHandler();
    EXPECT_TRUE(deviceOpen());
    form->DispatchHandler([&] { player->Close(); });
    EXPECT_FALSE(deviceOpen()) << "closing the player closes the device";

    // With two players, the first one's end leaves the device to the second.
    const std::string longer = (dir / "longer.wav").string();
    testing::WriteWav(longer, 8000, 8000);  // one second
    std::unique_ptr<MediaPlayer> second = app->CreateMediaPlayer();
    second->FileName = longer;
    second->OnNotify = [this](int request, NotifyValue value) { notes.emplace_back(request, value); };
    app->RunFor(*form, 10);
    notes.clear();
    player->Open();
    second->Open();
    PlayInHandler();
    form->DispatchHandler([&] { second->Play(); });
    RunUntilNotes(1);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(deviceOpen()) << "the second player's music still plays";
    RunUntilNotes(2);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_FALSE(deviceOpen());
}

TEST_F(SdlPlayerTest, FilesThatCannotBeOpenedRaiseErrorsNamingTheFileAndTheProblem) {
    for (const std::string& name : testing::UnopenableSoundFiles(dir)) {
        testing::ExpectOpenFails(*player, name);
    }
}

}  // namespace
}  // namespace velmor::platform
