// GAMELayer: the base of every screen layer: the visible size and origin read once, and a
// keyboard listener on the layer (the top-most layer hears keys first) that hands released keys
// to keyProcess. Layout loading and the common bar and buttons build on this.
#pragma once

#include "platform/Event.h"
#include "platform/InputTypes.h"
#include "platform/Layer.h"

class GAMELayer : public bw::Layer {
public:
    GAMELayer();

    virtual bool init();
    // Removes the layer from its parent with clean-up.
    virtual void close();
    // Marks the key handled so no layer below hears it; screens override it for the back key.
    virtual void keyProcess(bw::KeyCode key, bw::Event& event);

    bw::Size m_visibleSize;
protected:
    // Keeps a built layout as m_rootNode and adds it as a child.
    virtual void attachRootNode(const bw::Rc<bw::Node>& root);

public:
    bw::Vec2 m_visibleOrigin;
    bw::Node* m_rootNode = nullptr;
};
