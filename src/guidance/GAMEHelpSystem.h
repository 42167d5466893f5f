// GAMEHelpSystem: runs the tutorials ("helps") the data describes. The trigger list names the
// event that starts each help; a help is a list of steps, each shown on one event and ended on
// another. While a step is shown the screen is covered by a dark picture with holes over what the
// step points at, and touches outside the step's touch areas are stopped before the game sees them.
// Finished helps are kept as bits in the save store and never run again. Screens and the battle
// only post events; which of them matter is up to the help files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "guidance/GAMEHelpFile.h"
#include "platform/EventListener.h"
#include "platform/Geometry.h"
#include "platform/InputTypes.h"
#include "platform/Node.h"

namespace bw {
class CustomEvent;
class Event;
struct Touch;
} // namespace bw

struct HelpSysCircle {
    bw::Vec2 centre;
    float radius = 0;
};

class GAMEHelpSystem {
public:
    static constexpr const char* kTouchBeginEvent = "helpSysTouchBegin";
    static constexpr const char* kTouchEndEvent = "helpSysTouchEnd";
    // Posted by the battle when it is won, lost, left or restarted: a help still running then is set
    // aside (not finished), so that it starts again at its next trigger instead of blocking the rest.
    static constexpr const char* kBattleEndedEvent = "battleEnded";
    static constexpr const char* kTextFont = "fonts/my_ttf.ttf";
    static constexpr float kTextSize = 30;
    static constexpr const char* kTextBoxFrame = "images/help_xian_kuang.png";
    static constexpr float kTextBlockWidth = 400;  // the speech box's text is laid out in this block
    static constexpr float kTextBlockHeight = 280;

    static GAMEHelpSystem* createInstance();
    static GAMEHelpSystem* getInstance();  // creates it when missing
    static void deleteInstance();
    static GAMEHelpSystem* peekInstance() { return _instance; }  // null when none was made

    // Starts help id if no help is running and its file reads.
    void startHelp(int id);
    bool isCurrHelpFinished(int id) const;
    void setCurrHelpFinished(int id);
    // The touch filter: inside a touch rectangle (edges count), else within a touch circle.
    bool isPointInsideTouch(bw::Vec2 point) const;
    bool checkCanTouch(bw::Vec2 point) const { return isPointInsideTouch(point); }

    bool isIdle() const { return m_isIdle; }
    bool isStepShowing() const { return m_isStepShowing; }
    int currHelpId() const { return m_currHelpId; }
    int currStep() const { return m_currStep; }
    int finishedBits() const { return m_finishedBits; }
    // The shown step's pictures (null between steps and until the step's first frame).
    bw::Node* stepNode() const { return m_stepNode.get(); }
    const std::vector<bw::Rect>& touchAreas() const { return m_touchAreas; }
    const std::vector<bw::Rect>& hilightAreas() const { return m_hilightAreas; }
    const std::vector<HelpSysCircle>& touchCircles() const { return m_touchCircles; }
    const std::vector<HelpSysCircle>& hilightCircles() const { return m_hilightCircles; }

    // Where each step appears and ends ("help 1 step 0 shown"), for traces and scripted checks.
    static constexpr const char* kStepNodeName = "help_step";

    // Receives "help: N started", "help: N step K", "help: N finished" and "help: N set aside"
    // (--trace-help). Null turns it off.
    static void setTraceObserver(std::function<void(const std::string&)> observer);

    // Where a step's speech box goes: at `wanted` (kept inside the screen), unless that covers an
    // area to keep clear; then at the nearest place that covers none. *found is false when there is
    // no such place (the box then stays at `wanted`). `box` is the box's size around its centre.
    static bw::Vec2 placeBoxClear(bw::Vec2 wanted, bw::Size box, bw::Size screen, const std::vector<bw::Rect>& keepClear,
                                  bool* found = nullptr);
    // The size a speech box with its text takes on screen (the frame or the text block, the larger).
    static bw::Size speechBoxSize(bw::Size frame, float scale);

private:
    GAMEHelpSystem();
    ~GAMEHelpSystem();

    void helpSystemEventCallBack(bw::CustomEvent& event);
    void startStep();
    void endStep();
    void processStepStart();
    void processStepEnd();
    void presentStep();
    void setHilightArea(const GAMEHelpStep& step);
    void setHilightCircles(const GAMEHelpStep& step);
    void setTouchArea(const GAMEHelpStep& step);
    void setTouchCircles(const GAMEHelpStep& step);
    void addBlackBg();
    void generalSetPositionFunc(bw::Node& node, const GAMEHelpPlacement& placement);

    bool onTouchBegan(bw::Touch& touch, bw::Event& event);
    void onTouchMoved(bw::Touch& touch, bw::Event& event);
    void onTouchEnded(bw::Touch& touch, bw::Event& event);
    void keyProcess(bw::KeyCode key, bw::Event& event);
    // A popup over the screen (the pause menu, the key list, a dialog) takes the input while it
    // is open: the step is hidden, its limits and pause are lifted, and all come back unchanged
    // when the last popup closes.
    static bool popupIsOpen();
    void stepAsideForPopup();
    void comeBackAfterPopups();

    void listenForStepEvent(bw::Rc<bw::EventListener>& slot, const std::string& name, bool start);
    void setAside();
    void trace(const std::string& what) const;
    std::vector<bw::Rect> areasToKeepClear() const;
    void dropListener(bw::Rc<bw::EventListener>& slot);

    bool m_isIdle = true;
    std::vector<GAMEHelpTrigger> m_triggers;
    std::vector<GAMEHelpStep> m_steps;
    bw::Rc<bw::EventListener> m_startStepListener;
    bw::Rc<bw::EventListener> m_endStepListener;
    bw::Rc<bw::Node> m_stepNode;
    std::vector<bw::Rect> m_touchAreas;
    std::vector<bw::Rect> m_hilightAreas;
    std::vector<HelpSysCircle> m_touchCircles;
    std::vector<HelpSysCircle> m_hilightCircles;
    int m_currStep = 0;
    int m_currHelpId = 0;
    bool m_isStepShowing = false;
    int m_finishedBits = 0;
    bool m_pausedPlatform = false;  // this step paused the stage, so clearing it resumes it
    bool m_pauseAfterPopups = false;  // the step's pause, lifted while a popup is open

    std::vector<bw::Rc<bw::EventListener>> m_triggerListeners;
    bw::Rc<bw::EventListener> m_touchListener;
    bw::Rc<bw::EventListener> m_keyListener;
    bw::Rc<bw::EventListener> m_battleEndListener;
    unsigned m_presentToken = 0;  // the queued presentation that may still run
    static GAMEHelpSystem* _instance;
};
