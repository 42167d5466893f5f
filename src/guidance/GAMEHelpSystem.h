// GAMEHelpSystem: runs the tutorials ("helps") the data describes. The trigger list names the
// event that starts each help; a help is a list of steps, each shown on one event and ended on
// another. While a step is shown the screen is covered by a dark picture with holes over what the
// step points at, and touches outside the step's touch areas are stopped before the game sees them.
// Finished helps are kept as bits in the save store and never run again. Screens and the battle
// only post events; which of them matter is up to the help files.
#pragma once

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
    static constexpr const char* kTextFont = "fonts/my_ttf.ttf";
    static constexpr float kTextSize = 30;
    static constexpr bw::Size kTextBox{400, 280};
    static constexpr const char* kTextBoxFrame = "images/help_xian_kuang.png";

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

    void listenForStepEvent(bw::Rc<bw::EventListener>& slot, const std::string& name, bool start);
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

    std::vector<bw::Rc<bw::EventListener>> m_triggerListeners;
    bw::Rc<bw::EventListener> m_touchListener;
    bw::Rc<bw::EventListener> m_keyListener;
    static GAMEHelpSystem* _instance;
};
