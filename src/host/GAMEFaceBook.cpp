/*
 * Forwards login, logout and the login query to the host's helper class, and handles the login
 * report that comes back. login() keeps the call-back until loginNativeCallBack() delivers the
 * result, and a successful result stamps the time that hasLoggedInToday() compares with today.
 */
#include "host/GAMEFaceBook.h"

#include "app/GAMEUtility.h"
#include "data/GAMESaveManage.h"
#include "host/HostBridge.h"
#include "platform/Log.h"

GAMEFaceBook* GAMEFaceBook::_instance = nullptr;

GAMEFaceBook* GAMEFaceBook::getInstance() {
    if (!_instance) _instance = new GAMEFaceBook();
    return _instance;
}

void GAMEFaceBook::deleteInstance() {
    delete _instance;
    _instance = nullptr;
}

bool GAMEFaceBook::isAvailable() { return bw::HostBridge::current().hasClass(bw::HostBridge::kFacebookClass); }

void GAMEFaceBook::login(LoginCallBack callback) {
    // Stored before the host is called, so a host that reports from within logIn finds it. It
    // replaces any earlier call-back.
    m_loginCallBack = std::move(callback);
    bw::HostBridge::current().callVoid(bw::HostBridge::kFacebookClass, "logIn", "()V");
}

void GAMEFaceBook::logout() { bw::HostBridge::current().callVoid(bw::HostBridge::kFacebookClass, "logOut", "()V"); }

bool GAMEFaceBook::isLoggedIn() {
    return bw::HostBridge::current().callBool(bw::HostBridge::kFacebookClass, "isLoggedIn", "()Z");
}

namespace {
bool isToday(GAME_SAVE_ID slot) {
    int t = GAMESaveManage::getInstance()->getSaveValue(slot, bw::Variant(0), true).asInt();
    return GAMEUtility::compereToToday(t) < 1;
}
} // namespace

bool GAMEFaceBook::hasLoggedInToday() { return isToday(SAVE_ID_FB_LOGIN_TIME); }
bool GAMEFaceBook::hasShareToday() { return isToday(SAVE_ID_FB_SHARE_TIME); }

void GAMEFaceBook::loginNativeCallBack(int result, const std::string& message) {
    BW_LOG_INFO("login ret = %d, msg = %s", result, message.c_str());
    // The call-back runs before the time is stored, so it still sees the previous login's day.
    if (m_loginCallBack) {
        // Runs from a copy because the call-back may call login() again, which would replace the
        // stored function while it is executing. The stored one stays and also serves later
        // reports.
        LoginCallBack cb = m_loginCallBack;
        cb(result, message);
    }
    // Only result 0 counts as a login; any other leaves the stored time as it was.
    if (result == 0)
        GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_FB_LOGIN_TIME, bw::Variant(GAMEUtility::getTimeSecondsNow()), true);
}
