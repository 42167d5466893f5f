// GameApplication: the game's entry into the engine. On launch it sets the design resolution
// (1120 x 720, fixed height) and the frame interval and starts GAME; it stops and restarts the frame
// loop when the window goes to the background and comes back; on destruction it shuts GAME down.
#pragma once

class GameApplication {
public:
    static constexpr float kFrameInterval = 1.0f / 60.0f;

    GameApplication() = default;
    ~GameApplication();
    GameApplication(const GameApplication&) = delete;
    GameApplication& operator=(const GameApplication&) = delete;

    enum class FirstScreen { Start, None };
    // FirstScreen::None launches with no screen: for headless battles that set their own scene.
    bool applicationDidFinishLaunching(FirstScreen first = FirstScreen::Start);
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

private:
    bool m_launched = false;
};
