// GAME: the game's process-wide root. Starts and stops every manager in a fixed order and owns
// the game clock: a private scheduler and action runner, ticked by the engine's scheduler once
// per frame unless paused, in whole ticks: one a frame at speed 1, as many as the battle speed
// faster. Battle objects bind to it so a pause freezes the battle while the interface keeps running.
#pragma once

#include "platform/ActionRunner.h"
#include "platform/RefCounted.h"
#include "platform/Scheduler.h"

class GAME : public bw::RefCounted {
public:
    // The game clock steps in whole ticks of this length, however long the interface's frames
    // are and whatever the battle speed, so a battle runs alike on any display, at any speed and
    // in the simulator.
    static constexpr float kTick = 1.0f / 60.0f;
    // A long frame catches up by at most this many frames' worth of ticks; the rest is dropped.
    static constexpr int kMaxTicksPerFrame = 4;
    static constexpr int kMaxSpeed = 3;

    static GAME* getInstance();
    static void deleteInstance();

    // Without the start screen nothing is shown until the caller sets a scene (the simulator's
    // battle): none of the start screen's work, the main menu's prefetch among it, is done.
    void GAMEStart(bool showStartScreen = true);
    void start(bool showStartScreen = true);
    void update(float dt);
    void pause();
    void resume();
    bool isPaused() const { return m_isPaused; }
    // Battle speed 1 to kMaxSpeed: the clock runs that many ticks for each tick of interface time.
    void setSpeed(int speed);
    int speed() const { return m_speed; }
    void end();
    void GAMEEnd();

    bw::Scheduler* m_scheduler = nullptr;
    bw::ActionRunner* m_actionManager = nullptr;
    bool m_isPaused = false;
    // Ticks the game clock has run since start.
    unsigned long long ticks() const { return m_ticks; }

private:
    double m_pendingTime = 0;  // game time not yet turned into ticks
    int m_speed = 1;
    unsigned long long m_ticks = 0;
    GAME() = default;
    ~GAME() override;
    static GAME* _instance;
};
