// GAMEItem: a one-shot battle item dragged from the item bar. Map items (land mine, slowing device,
// gold-absorbing device) are put on a tile and ticked by the world every frame from its m_items;
// whole-battle items (full-screen clear, time reversal) act once when dropped and go. A node on
// the game clock; each kind sets its radius and flags in init() and overrides what it needs.
#pragma once

#include <string>

#include "platform/Node.h"

namespace bw {
class Sprite;
}

class GAMEItem : public bw::Node {
public:
    static constexpr int kQuanPinQingChu = 1;
    static constexpr int kJianSuZhuangZhi = 2;
    static constexpr int kDiLei = 3;
    static constexpr int kNiZhuanShiJian = 4;
    static constexpr int kXiJinZhuangZhi = 8;
    static constexpr int kSpriteDepth = 1;

    // The kind of an id with its catalogue record; null (logged) for ids without a battle item
    // (the supplies 5, 6, 7 among them) or a record that does not load.
    static bw::Rc<GAMEItem> create(int id);

    // The kind's own values; run by create after commonInit.
    virtual bool init() { return true; }
    bool commonInit();

    // Acts once it has been put down (whole-battle items: once dropped); true when a use is spent.
    virtual bool usedItem() { return true; }
    // Whether the item may go on tile (x, y); whole-battle items go on no tile.
    virtual bool checkCanPut(int x, int y) { return !m_isWholeBattle; }
    // Why using it now would be refused, before anything is shown; null when it may be used.
    virtual const char* refusalReason() const { return nullptr; }
    void update(float dt) override {}

    // Content size times the node's scale, centred on the position.
    bw::Rect getRect() const;
    // A spent map item leaves: off the map, out of the world's list, its tile freed if it held one.
    void removeFromWorld();
    // Distance in map units to a point.
    float distanceTo(bw::Vec2 p) const;

    bw::Sprite* m_sprite = nullptr;
    int m_id = 0;
    std::string m_name, m_describe, m_iconName;
    int m_costGolds = 0, m_costGems = 0;
    bw::Vec2 m_anchorPoint{0.5f, 0.5f};
    float m_scale = 1;
    float m_range = 0;
    bool m_isWholeBattle = false;
    bool m_isBlockPath = false;

protected:
    // Puts a node on the game clock's scheduler and action runner.
    static void bindToGameClock(bw::Node* node);
};
