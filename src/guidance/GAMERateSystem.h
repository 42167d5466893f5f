// GAMERateSystem: when to ask the player to rate the game, and the way to the store page. Counts
// the battles won in this run ("levelWin"), keeps "has rated" and the last prompt time in the save
// store, and offers the prompt at most once a day, only after two wins, never after rating. The
// store link is configuration ("config/store.json", which the desktop build does not ship): without
// one there is nothing to rate, so neither the prompt nor the main menu's button is offered.
// Does not decide where the prompt is asked.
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

    // Never without a store page.
    bool checkCanPopRate() const;
    // The last prompt was fewer than `days` calendar days ago.
    bool hasPopupRateInDays(int days) const;
    // Shows the rate popup at the next frame and stamps the prompt time now.
    void pushRate();
    // Opens the store page and remembers that the player went to rate; does nothing (logged)
    // without a store page, so the player is not recorded as having rated.
    void gotoRate();
    // Whether a store page is configured.
    static bool hasStorePage();

    int wins() const { return m_wins; }
    bool hasRated() const { return m_hasRated; }
    // The store page link from kStoreConfigFile; "" when there is none (a malformed file is logged).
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
