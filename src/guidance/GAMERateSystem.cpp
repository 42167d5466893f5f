/*
 * Holds the state behind the rating prompt and carries out its two actions, showing the popup and
 * opening the store page. The rated flag and the last prompt time are read from the save store
 * once, at construction; after that each change goes to the member and the store together, so the
 * checks can use the members. Wins live in memory only and are counted from a stage event, so a
 * win posted before the instance exists is not counted.
 */
#include "guidance/GAMERateSystem.h"


#include "app/GAMEUtility.h"
#include "data/GAMEJsonReader.h"
#include "data/GAMESaveManage.h"
#include "platform/CustomEventListener.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Stage.h"
#include "screens/GAMELayerRate.h"

GAMERateSystem* GAMERateSystem::_instance = nullptr;

GAMERateSystem* GAMERateSystem::createInstance() { return getInstance(); }

GAMERateSystem* GAMERateSystem::getInstance() {
    if (!_instance) _instance = new GAMERateSystem();
    return _instance;
}

void GAMERateSystem::deleteInstance() {
    delete _instance;
    _instance = nullptr;
}

GAMERateSystem::GAMERateSystem() {
    auto* save = GAMESaveManage::getInstance();
    m_hasRated = save->getSaveValue(SAVE_ID_HAS_RATED, bw::Variant(false), true).asBool();
    m_lastPopupTime = save->getSaveValue(SAVE_ID_RATE_POPUP_TIME, bw::Variant(0), true).asInt();
    auto& events = bw::Stage::instance().eventDispatcher();
    // The handler captures this, so the destructor has to remove the listener before the object
    // goes.
    m_winListener = events.addCustomListener("levelWin", [this](bw::CustomEvent&) { ++m_wins; });
}

GAMERateSystem::~GAMERateSystem() {
    auto& stage = bw::Stage::instance();
    stage.scheduler().unscheduleAll(this);
    stage.eventDispatcher().removeListener(m_winListener.get());
}

bool GAMERateSystem::hasPopupRateInDays(int days) const {
    // With days = 1 a difference of 0 counts as recent and a difference of 1 does not.
    return GAMEUtility::compereToToday(m_lastPopupTime) < days;
}

bool GAMERateSystem::checkCanPopRate() const {
    // Tested first because hasStorePage() reads and parses the config file on each call.
    if (m_hasRated) return false;
    if (!hasStorePage()) return false;
    if (m_wins < kWinsBeforePrompt) return false;
    if (hasPopupRateInDays(1)) return false;
    return true;
}

void GAMERateSystem::pushRate() {
    // Scheduled under this, so the destructor's unscheduleAll() cancels a popup still waiting. The
    // time below is stamped without waiting for that frame, so checkCanPopRate() already refuses
    // in between.
    bw::Stage::instance().scheduler().scheduleOnce(this, "pushRate", [](float) {
        if (auto popup = GAMELayerRate::create()) GAMELayerPopup::pushLayerPopup(popup.get());
    }, 0);
    m_lastPopupTime = GAMEUtility::getTimeSecondsNow();
    GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_RATE_POPUP_TIME, bw::Variant(m_lastPopupTime), true);
}

void GAMERateSystem::gotoRate() {
    const std::string url = storeUrl();
    if (url.empty() || !bw::Files::current().openUrl(url)) {
        BW_LOG_WARN("rate: no store page could be opened; the player is not counted as having rated");
        return;
    }
    m_hasRated = true;
    GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_HAS_RATED, bw::Variant(true), true);
}

bool GAMERateSystem::hasStorePage() { return !storeUrl().empty(); }

std::string GAMERateSystem::storeUrl() {
    auto text = bw::Files::current().readText(kStoreConfigFile);
    if (!text) return {};  // the usual case on the desktop: no store to rate in
    rapidjson::Document doc;
    if (!GAMEJsonReader::parse(*text, doc, "rate: config/store.json GetParseError %d\n")) return {};
    const rapidjson::Value* url = GAMEJsonReader::findMember(doc, "storeUrl");
    if (!url || !url->IsString()) {
        BW_LOG_WARN("rate: %s has no \"storeUrl\" string", kStoreConfigFile);
        return {};
    }
    return std::string(url->GetString(), url->GetStringLength());
}
