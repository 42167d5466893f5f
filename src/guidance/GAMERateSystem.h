// GAMERateSystem: when to ask the player to rate the game, and the way to the store page. Counts
// the battles won in this run ("levelWin"), keeps "has rated" and the last prompt time in the save
// store, and offers the prompt at most once a day, only after two wins, never after rating. The
// store link is configuration ("config/store.json"). Does not decide where the prompt is asked.
#pragma once

#include <string>

#include "platform/EventListener.h"

class GAMERateSystem {
public:
    static constexpr int kWinsBeforePrompt = 2;
    static constexpr const char* kStoreConfigFile = "config/store.json";

    static GAMERateSystem* createInstance();
    static GAMERateSystem* getInstance();
    static void deleteInstance();

    bool checkCanPopRate() const;
    // The last prompt was fewer than `days` calendar days ago.
    bool hasPopupRateInDays(int days) const;
    // Shows the rate popup at the next frame and stamps the prompt time now.
    void pushRate();
    // Remembers that the player went to rate and opens the store page.
    void gotoRate();

    int wins() const { return m_wins; }
    bool hasRated() const { return m_hasRated; }
    // The store page link from kStoreConfigFile; "" (logged) when it is missing or malformed.
    static std::string storeUrl();

private:
    GAMERateSystem();
    ~GAMERateSystem();

    bool m_hasRated = false;
    int m_lastPopupTime = 0;
    int m_wins = 0;
    bw::Rc<bw::EventListener> m_winListener;  // losses do not count
    static GAMERateSystem* _instance;
};
