// GAMEFaceBook: the player's Facebook login through the host's helper class. Logs in and out,
// answers whether the player is logged in, and keeps the time of the last successful login so
// the screens can grant a once-a-day reward. On a host without the helper class nothing happens.
#pragma once

#include <functional>
#include <string>

class GAMEFaceBook {
public:
    using LoginCallBack = std::function<void(int result, const std::string& message)>;

    static GAMEFaceBook* getInstance();
    static void deleteInstance();

    // True when the host has the Facebook helper class (screens hide what cannot work otherwise).
    static bool isAvailable();

    void login(LoginCallBack callback);
    void logout();
    bool isLoggedIn();
    bool hasLoggedInToday();
    bool hasShareToday();
    // The host's login report: log, the stored call-back, then (on success) the login time.
    void loginNativeCallBack(int result, const std::string& message);

    bool m_connectPromptShown = false;

private:
    GAMEFaceBook() = default;
    LoginCallBack m_loginCallBack;
    static GAMEFaceBook* _instance;
};
