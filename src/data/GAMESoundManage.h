// GAMESoundManage: background music and sound effects through the engine's audio, the player's
// music and sound switches (kept in the save store), and a limiter that does not start the same
// effect file twice within 0.1 s (many turrets firing in one frame make one sound).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/GAME_RES_SOUND_ID.h"
#include "platform/EventListener.h"

class GAMESoundManage {
public:
    static constexpr float kRepeatWindow = 0.1f;

    static GAMESoundManage* createInstance();
    static GAMESoundManage* getInstance();
    static void deleteInstance();

    void playMusic(int id, bool loop);
    void stopMusic();
    bool isBackgroundMusicPlaying() const;
    bool isCurrBackgroundMusicPlaying(int id) const;
    void setMusicOn(bool on);
    void setSoundOn(bool on);
    bool isMusicOn() const { return m_musicOn; }
    bool isSoundOn() const { return m_soundOn; }
    int currentMusic() const { return m_currentMusic; }

    // A handle, or -1 when nothing was started.
    int playSound(int id, bool loop = false, bool ignoreLimit = false);
    // A sound by name: "sound/android/" + name + ".ogg".
    int playSound(const char* name, bool loop = false, bool ignoreLimit = false);
    void stopSound(int handle);
    void stopAllSound();
    void pauseMusic();
    void resumeMusic();
    void pauseAllSound();
    void resumeAllSound();

    // The player's volumes, 0 to 100, kept in the save store; the switches above mute on top of them.
    int musicVolume() const { return m_musicVolume; }
    int effectsVolume() const { return m_effectsVolume; }
    // Applied at once; `store` false while a slider is dragged (the last value is stored on release).
    void setMusicVolume(int volume, bool store = true);
    void setEffectsVolume(int volume, bool store = true);

    float getBackgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume() const;
    void setEffectsVolume(float volume);

    bool isCanPlayEffect(const char* path) const;

private:
    GAMESoundManage();
    ~GAMESoundManage();
    int playPath(const std::string& path, bool loop, bool ignoreLimit);
    void age(float dt);

    bool m_musicOn = true;
    bool m_soundOn = true;
    int m_currentMusic = -1;
    int m_musicVolume = 100;
    int m_effectsVolume = 100;
    std::vector<std::pair<float, std::string>> m_recent;
    bw::Rc<bw::EventListener> m_pauseListener, m_resumeListener;
    static GAMESoundManage* _instance;
};
