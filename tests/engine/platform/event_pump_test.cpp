/*
 * Feeds hand-made SDL events through an EventPump and checks what comes out on its three sides:
 * key and button state in Input, pointer and resize calls on a WindowEvents, and focus changes on
 * an engine module. The helpers of the fixture only queue events; nothing is delivered until
 * pump() drains the queue, and a frame is then run before pressed and released keys are read.
 * Recorder turns the calls into strings, so one comparison checks kind, finger id, position and
 * order together. SDL's queue and Input are shared by all tests, so the fixture empties the first
 * at the start and releases the second at the end.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/EventPump.h"
#include "engine/platform/Input.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

// The expected positions follow from this size: SDL counts y down from the top and the pump up
// from the bottom, so a mouse y of 50 becomes 360 - 50 = 310.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

// Everything the pump hands on, as text in order: "down -1 100,310".
class Recorder final : public WindowEvents {
public:
    void pointerDown(Vec2 p, int id) override { add("down", p, id); }
    void pointerMove(Vec2 p, int id) override { add("move", p, id); }
    void pointerUp(Vec2 p, int id) override { add("up", p, id); }
    void pointersCancelled() override { seen.push_back("cancelled"); }
    void pictureResized(Vec2 p) override { seen.push_back("resized " + xy(p)); }
    std::vector<std::string> seen;

private:
    // The casts cut off fractions, so 309.9 would read as 309. The positions used in the tests
    // come out whole.
    static std::string xy(Vec2 p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    void add(const char* what, Vec2 p, int id) {
        seen.push_back(std::string(what) + " " + std::to_string(id) + " " + xy(p));
    }
};

class FocusModule final : public EngineModule {
public:
    void focusChanged(bool focused) override { changes.push_back(focused); }
    std::vector<bool> changes;
};

// A real SDL window on the dummy video driver, its start-up events already
// read, and events pushed into SDL's queue as a window system would.
class Pump : public test::SceneFixture {
protected:
    void SetUp() override {
        // The hint must be set before the video subsystem starts, as the driver is chosen at that
        // moment.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("pump", 0, 0, kWidth, kHeight, 0);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        pump_ = std::make_unique<EventPump>(SDL_GetWindowID(window_));
        // Creating a window queues events of its own. They are read and forgotten here, or they
        // would show up in the first comparison of a test.
        pump_->pump(events);
        events.seen.clear();
        auto focus = std::make_unique<FocusModule>();
        // The engine takes ownership of the module, so a plain pointer is kept for reading its
        // record.
        focus_ = focus.get();
        engine().addModule(std::move(focus));
        frames(1);
    }
    void TearDown() override {
        // Input's state is static and outlives the fixture; a key left down by one test would
        // still be held in the next.
        Input::releaseAll();
        // TearDown runs even when an assertion in SetUp failed, so there may be no window. It has
        // to go before the video subsystem does.
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool pump() { return pump_->pump(events); }
    // SDL copies the event, so a local one will do. A result of 1 means queued; 0 means an event
    // filter dropped it, and a negative value is an error.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void key(Uint32 type, SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat ? 1 : 0;
        push(e);
    }
    void button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT, Uint32 mouse = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.which = mouse;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    // The state is a mask of the buttons held during the move, and 0 means none.
    void motion(int x, int y, Uint32 state, Uint32 mouse = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = mouse;
        e.motion.state = state;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    // Finger positions are fractions of the window from its top left: (0.25, 0.5) is x = 160 and,
    // counted from the bottom, y = 180.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    void windowEvent(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        // The id must be that of the window the pump was made for.
        e.window.windowID = SDL_GetWindowID(window_);
        push(e);
    }

    Recorder events;
    FocusModule* focus_ = nullptr;

private:
    SDL_Window* window_ = nullptr;
    std::unique_ptr<EventPump> pump_;
};

using Seen = std::vector<std::string>;

TEST_F(Pump, KeysGoToInputAndAutoRepeatIsNoNewPress) {
    key(SDL_KEYDOWN, SDLK_d);
    key(SDL_KEYDOWN, SDLK_SPACE);
    ASSERT_TRUE(pump());
    frames(1);
    EXPECT_TRUE(Input::keyDown(Key::D));
    EXPECT_TRUE(Input::keyDown(Key::Space));

    // Between the two frames D is never released, so the repeat must leave it held without a
    // second press, while Space reports its release.
    key(SDL_KEYDOWN, SDLK_d, /*repeat=*/true);
    key(SDL_KEYUP, SDLK_SPACE);
    ASSERT_TRUE(pump());
    frames(1);
    EXPECT_FALSE(Input::keyDown(Key::D));
    EXPECT_TRUE(Input::key(Key::D));
    EXPECT_TRUE(Input::keyUp(Key::Space));
    EXPECT_TRUE(events.seen.empty());
}

TEST_F(Pump, TheLeftButtonIsPointerMinusOneInPixelsFromTheBottomLeft) {
    button(SDL_MOUSEBUTTONDOWN, 100, 50);
    motion(120, 60, SDL_BUTTON_LMASK);
    motion(300, 200, 0);  // moving with the button up drags nothing
    button(SDL_MOUSEBUTTONUP, 130, 70);
    // The right button changes Input but makes no pointer event, hence three entries for the five
    // events.
    button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
    ASSERT_TRUE(pump());
    EXPECT_EQ(events.seen, (Seen{"down -1 100,310", "move -1 120,300", "up -1 130,290"}));
    frames(1);
    EXPECT_FALSE(Input::mouseHeld(0));
    EXPECT_TRUE(Input::mouseHeld(1));
}

TEST_F(Pump, MouseEventsMadeUpFromTouchAreLeftToTheFingers) {
    // SDL marks mouse events it makes from touches with this id. Acting on them as well as on the
    // finger events would count one touch twice.
    button(SDL_MOUSEBUTTONDOWN, 100, 50, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    motion(120, 60, SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID);
    ASSERT_TRUE(pump());
    EXPECT_TRUE(events.seen.empty());
    EXPECT_FALSE(Input::mouseHeld(0));
}

TEST_F(Pump, FingersGetSmallIdsThatAreReusedOnceFree) {
    // 90001 takes id 0 and 90002 takes 1. Lifting 90001 frees 0, which 90003 then gets, the lowest
    // free one, while 12345 has no id and its move is dropped.
    finger(SDL_FINGERDOWN, 90001, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 90002, 0.5f, 0.25f);
    finger(SDL_FINGERMOTION, 90002, 0.75f, 0.25f);
    finger(SDL_FINGERUP, 90001, 0.25f, 0.5f);
    finger(SDL_FINGERMOTION, 12345, 0.1f, 0.1f);  // never went down
    finger(SDL_FINGERDOWN, 90003, 0.5f, 1.0f);
    ASSERT_TRUE(pump());
    EXPECT_EQ(events.seen,
              (Seen{"down 0 160,180", "down 1 320,270", "move 1 480,270", "up 0 160,180", "down 0 320,0"}));
    frames(1);
    // The first finger is also the primary button.
    EXPECT_TRUE(Input::mouseHeld(0));
}

TEST_F(Pump, LosingFocusLetsGoOfEverythingAndTellsTheEngine) {
    key(SDL_KEYDOWN, SDLK_a);
    finger(SDL_FINGERDOWN, 777, 0.5f, 0.5f);
    // Neither the key nor the finger gets a release event of its own, so the loss of focus alone
    // must let go of both. The finger ends as cancelled, not as up.
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(pump());
    frames(1);
    EXPECT_FALSE(Input::key(Key::A));
    EXPECT_FALSE(Input::mouseHeld(0));
    EXPECT_EQ(events.seen, (Seen{"down 0 320,180", "cancelled"}));
    EXPECT_EQ(focus_->changes, std::vector<bool>{false});

    // The lost finger's slot is free again.
    events.seen.clear();
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    finger(SDL_FINGERDOWN, 778, 0.5f, 0.5f);
    ASSERT_TRUE(pump());
    EXPECT_EQ(events.seen, (Seen{"down 0 320,180"}));
    // No frame has run since the pump, so the module was told from within pump() itself.
    EXPECT_EQ(focus_->changes, (std::vector<bool>{false, true}));
}

TEST_F(Pump, AResizeReportsThePicturesSize) {
    // The event's own size fields are left at zero, so the 640 by 360 must be asked of the window.
    windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    ASSERT_TRUE(pump());
    EXPECT_EQ(events.seen, (Seen{"resized 640,360"}));
}

TEST_F(Pump, QuittingOrClosingTheWindowEndsThePump) {
    const struct {
        const char* name;
        bool quit;
    } cases[] = {{"quit", true}, {"close", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.quit) {
            SDL_Event e{};
            e.type = SDL_QUIT;
            push(e);
        } else {
            windowEvent(SDL_WINDOWEVENT_CLOSE);
        }
        EXPECT_FALSE(pump());
        // The false is given once: the event is used up, and the next call finds an empty queue
        // and goes on.
        EXPECT_TRUE(pump());
    }
}

TEST_F(Pump, WithoutAWindowNothingIsRead) {
    key(SDL_KEYDOWN, SDLK_j);
    // SDL never gives a window the id 0, so it stands for having none. The pump still returns
    // true, so a loop that runs on its result continues.
    EventPump none(0);
    EXPECT_TRUE(none.pump(events));
    frames(1);
    EXPECT_FALSE(Input::key(Key::J));
    // The event is still queued for the window's pump.
    ASSERT_TRUE(pump());
    frames(1);
    EXPECT_TRUE(Input::key(Key::J));
}

}  // namespace
}  // namespace ink
