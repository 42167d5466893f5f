// GAME: the game's process-wide root. Starts and stops every manager in a fixed order and owns
// the game clock: a private scheduler and action runner, ticked by the engine's scheduler once
// per frame unless paused, whose time scale is the battle speed. Battle objects bind to it so a
// pause freezes the battle while the interface keeps running.
#pragma once

#include "platform/ActionRunner.h"
#include "platform/RefCounted.h"
#include "platform/Scheduler.h"

class GAME : public bw::RefCounted {
public:
    static GAME* getInstance();
    static void deleteInstance();

    void GAMEStart();
    void start();
    void update(float dt);
    void pause();
    void resume();
    bool isPaused() const { return m_isPaused; }
    void end();
    void GAMEEnd();

    bw::Scheduler* m_scheduler = nullptr;
    bw::ActionRunner* m_actionManager = nullptr;
    bool m_isPaused = false;

private:
    GAME() = default;
    ~GAME() override;
    static GAME* _instance;
};
