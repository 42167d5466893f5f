/*
 * Plays music and effects through the audio engine, subject to the player's switches and volumes,
 * which are loaded from the save store on construction and written back by the setters. Both
 * playSound() forms end in playPath(), which asks isCanPlayEffect() and then records the file in
 * m_recent; a per-frame update ages those records until they expire. Pause and resume events reach
 * the effects through two listeners held for the object's lifetime.
 */
#include "data/GAMESoundManage.h"

#include <algorithm>

#include "data/GAMESaveManage.h"
#include "data/GAMESoundMapping.h"
#include "platform/Audio.h"
#include "platform/CustomEventListener.h"
#include "platform/Stage.h"

GAMESoundManage* GAMESoundManage::_instance = nullptr;

GAMESoundManage* GAMESoundManage::createInstance() { return getInstance(); }

GAMESoundManage* GAMESoundManage::getInstance() {
    if (!_instance) _instance = new GAMESoundManage();
    return _instance;
}

void GAMESoundManage::deleteInstance() {
    delete _instance;
    _instance = nullptr;
}

GAMESoundManage::GAMESoundManage() {
    auto* save = GAMESaveManage::getInstance();
    m_soundOn = save->getSaveValue(SAVE_ID_SOUND_ON, bw::Variant(true), true).asBool();
    m_musicOn = save->getSaveValue(SAVE_ID_MUSIC_ON, bw::Variant(true), true).asBool();
    // The values were just read from the store, so they are applied without being written back.
    setMusicVolume(save->getSaveValue(SAVE_ID_MUSIC_VOLUME, bw::Variant(100), true).asInt(), false);
    setEffectsVolume(save->getSaveValue(SAVE_ID_EFFECTS_VOLUME, bw::Variant(100), true).asInt(), false);
    // The loop relies on the music ids being consecutive from the first to the last named here.
    for (int id = SOUND_MUSIC_FIGHTING_1; id <= SOUND_MUSIC_WIN; ++id)
        bw::Audio::engine().preloadMusic(GAMESoundMapping::getSoundPath(id));
    m_currentMusic = -1;
    auto& stage = bw::Stage::instance();
    stage.scheduler().scheduleUpdate(this, 0, [this](float dt) { age(dt); });
    m_pauseListener = stage.eventDispatcher().addCustomListener("gamePause", [](bw::CustomEvent&) {
        bw::Audio::engine().pauseAllEffects();
    });
    m_resumeListener = stage.eventDispatcher().addCustomListener("gameResume", [](bw::CustomEvent&) {
        bw::Audio::engine().resumeAllEffects();
    });
}

GAMESoundManage::~GAMESoundManage() {
    auto& stage = bw::Stage::instance();
    // The scheduled update captures this, so it must be removed before the object is gone.
    stage.scheduler().unscheduleUpdate(this);
    stage.eventDispatcher().removeListener(m_pauseListener.get());
    stage.eventDispatcher().removeListener(m_resumeListener.get());
}

void GAMESoundManage::age(float dt) {
    for (auto& entry : m_recent) entry.first += dt;
    m_recent.erase(std::remove_if(m_recent.begin(), m_recent.end(),
                                  [](const auto& e) { return e.first >= kRepeatWindow - 1e-6f; }),
                   m_recent.end());
}

void GAMESoundManage::playMusic(int id, bool loop) {
    if (!m_musicOn) {
        // The request is remembered while music is off, so setMusicOn(true) can start this track
        // later.
        m_currentMusic = id;
        return;
    }
    // Asking again for the track already playing leaves it running instead of restarting it; the
    // loop argument then has no effect.
    if (id == m_currentMusic && isBackgroundMusicPlaying()) return;
    m_currentMusic = id;
    std::string path = GAMESoundMapping::getSoundPath(id);
    if (!path.empty()) bw::Audio::engine().playMusic(path, loop);
}

void GAMESoundManage::stopMusic() { bw::Audio::engine().stopMusic(); }
void GAMESoundManage::pauseMusic() { bw::Audio::engine().pauseMusic(); }
void GAMESoundManage::resumeMusic() { bw::Audio::engine().resumeMusic(); }
void GAMESoundManage::pauseAllSound() { bw::Audio::engine().pauseAllEffects(); }
void GAMESoundManage::resumeAllSound() { bw::Audio::engine().resumeAllEffects(); }

bool GAMESoundManage::isBackgroundMusicPlaying() const { return bw::Audio::engine().isMusicPlaying(); }

bool GAMESoundManage::isCurrBackgroundMusicPlaying(int id) const {
    return isBackgroundMusicPlaying() && id == m_currentMusic;
}

void GAMESoundManage::setMusicOn(bool on) {
    // Must be set before playMusic() below, which would otherwise only note the id and start
    // nothing.
    m_musicOn = on;
    if (on) {
        // Before any track was asked for there is nothing to resume.
        if (m_currentMusic >= 0) playMusic(m_currentMusic, true);
    } else if (isBackgroundMusicPlaying()) {
        stopMusic();
    }
    GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_MUSIC_ON, bw::Variant(on), true);
}

void GAMESoundManage::setSoundOn(bool on) {
    // The switch is tested when an effect is started, so effects already playing are not stopped
    // here.
    m_soundOn = on;
    GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_SOUND_ON, bw::Variant(on), true);
}

int GAMESoundManage::playSound(int id, bool loop, bool ignoreLimit) {
    if (!m_soundOn) return -1;
    std::string path = GAMESoundMapping::getSoundPath(id);
    if (path.empty()) return -1;
    return playPath(path, loop, ignoreLimit);
}

int GAMESoundManage::playSound(const char* name, bool loop, bool ignoreLimit) {
    if (!m_soundOn || !name || !*name) return -1;
    return playPath(std::string("sound/android/") + name + ".ogg", loop, ignoreLimit);
}

int GAMESoundManage::playPath(const std::string& path, bool loop, bool ignoreLimit) {
    if (!ignoreLimit) {
        // A file started 0.05 s ago is refused here, while a different file passes. With
        // ignoreLimit the start is neither checked nor recorded, so it does not hold back later
        // limited ones.
        if (!isCanPlayEffect(path.c_str())) return -1;
    }
    int handle = bw::Audio::engine().playEffect(path, loop);
    if (handle == bw::AudioEngine::kNoEffect) return -1;
    // Recorded only after the engine has started the effect, so a failed start does not block the
    // next attempt.
    if (!ignoreLimit) m_recent.emplace_back(0.0f, path);
    return handle;
}

void GAMESoundManage::stopSound(int handle) {
    // Accepts the -1 that playSound() returns when nothing started, and ignores it.
    if (handle >= 0) bw::Audio::engine().stopEffect(handle);
}

void GAMESoundManage::stopAllSound() { bw::Audio::engine().stopAllEffects(); }

void GAMESoundManage::setMusicVolume(int volume, bool store) {
    // Out-of-range values are clamped before being applied and stored: 150 becomes 100, which the
    // engine gets as 1.0.
    m_musicVolume = std::clamp(volume, 0, 100);
    bw::Audio::engine().setMusicVolume(static_cast<float>(m_musicVolume) / 100.0f);
    if (store) GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_MUSIC_VOLUME, bw::Variant(m_musicVolume), true);
}

void GAMESoundManage::setEffectsVolume(int volume, bool store) {
    m_effectsVolume = std::clamp(volume, 0, 100);
    bw::Audio::engine().setEffectsVolume(static_cast<float>(m_effectsVolume) / 100.0f);
    if (store) GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_EFFECTS_VOLUME, bw::Variant(m_effectsVolume), true);
}

float GAMESoundManage::getBackgroundMusicVolume() const { return bw::Audio::engine().musicVolume(); }
// Goes straight to the engine on its 0 to 1 scale; m_musicVolume and the stored setting keep their
// values.
void GAMESoundManage::setBackgroundMusicVolume(float v) { bw::Audio::engine().setMusicVolume(v); }
float GAMESoundManage::getEffectsVolume() const { return bw::Audio::engine().effectsVolume(); }
// The argument type picks the overload: setEffectsVolume(1) means 1 percent and is stored, while
// setEffectsVolume(1.0f) means full engine volume and is not.
void GAMESoundManage::setEffectsVolume(float v) { bw::Audio::engine().setEffectsVolume(v); }

bool GAMESoundManage::isCanPlayEffect(const char* path) const {
    const auto& stage = bw::Stage::instance();
    // The limiter is bypassed while the stage is paused or no frame loop runs; without frames, the
    // update that expires m_recent entries cannot be relied on.
    if (stage.isPaused() || !stage.isFrameLoopRunning()) return true;
    for (const auto& e : m_recent)
        if (e.second == path) return false;
    return true;
}
