// HostCallbacks: the three entry points a host calls into the game. They do no work of their own:
// each passes its values on, on the host's calling thread, to the part that decides where the work
// runs (the video report moves to the frame thread; a login report off the frame thread does too).
#pragma once

#include <string>

namespace bw::host {

void onVideoCompleteCallBack(const std::string& key, bool completed);
void updateLeaderBoard();
void loginCallBack(int status, const std::string& payload);

} // namespace bw::host
