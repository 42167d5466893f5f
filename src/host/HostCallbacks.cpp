#include "host/HostCallbacks.h"

#include "host/GAMEAddition.h"
#include "host/GAMEFaceBook.h"
#include "platform/Stage.h"

namespace bw::host {

void onVideoCompleteCallBack(const std::string& key, bool completed) {
    GAMEAddition::getInstance()->onVideoCompleteCallBack(key, completed);
}

void updateLeaderBoard() { GAMEAddition::getInstance()->updateLeaderBoard(); }

void loginCallBack(int status, const std::string& payload) {
    // The login report touches the save store and the screens' call-back. A host is expected to
    // call on the frame thread; a report from any other thread is moved there rather than racing it.
    if (Stage::instance().isFrameThread()) {
        GAMEFaceBook::getInstance()->loginNativeCallBack(status, payload);
        return;
    }
    Stage::instance().scheduler().performInFrameThread(
        [status, payload] { GAMEFaceBook::getInstance()->loginNativeCallBack(status, payload); });
}

} // namespace bw::host
