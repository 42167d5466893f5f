#include "screens/GAMELayer.h"

#include "platform/KeyboardListener.h"
#include "platform/Stage.h"

GAMELayer::GAMELayer() {
    auto& stage = bw::Stage::instance();
    m_visibleSize = stage.visibleSize();
    m_visibleOrigin = stage.visibleOrigin();
    setContentSize(m_visibleSize);
    auto keys = bw::KeyboardListener::create();
    keys->onKeyReleased = [this](bw::KeyCode key, bw::Event& event) { keyProcess(key, event); };
    stage.eventDispatcher().addListener(keys, this);
}

bool GAMELayer::init() { return true; }

void GAMELayer::close() { removeFromParent(true); }

void GAMELayer::keyProcess(bw::KeyCode, bw::Event& event) { event.stopPropagation(); }

void GAMELayer::attachRootNode(const bw::Rc<bw::Node>& root) {
    if (!root) return;
    if (m_rootNode) m_rootNode->removeFromParent(true);
    m_rootNode = root.get();
    addChild(root);
}
