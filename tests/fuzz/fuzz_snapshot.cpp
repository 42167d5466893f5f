// Feeds arbitrary bytes to the battle snapshot reader the way the game reads saveData.plist: the
// property list (XML or binary), then the snapshot and round-info checks. Whatever reads must keep the promises
// the battle's rebuild relies on, and must read back the same when written again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/GAMEBattleSnapshot.h"
#include "platform/Log.h"
#include "platform/Plist.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool finite(bw::Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void checkTurrets(const std::vector<GAMEBattleSnapshot::Turret>& turrets) {
    for (const auto& t : turrets) check(t.level >= 1 && t.level <= 3 && finite(t.pos));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::Log::setLevel(bw::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<bw::Variant> root = bw::Plist::fromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!root || root->type() != bw::Variant::Type::Map) return 0;
    const bw::VariantMap& map = root->asMap();
    if (auto info = GAMEBattleSnapshot::roundInfoFromMap(map)) checkTurrets(info->turrets);
    std::optional<GAMEBattleSnapshot> s = GAMEBattleSnapshot::fromMap(map);
    if (!s) return 0;
    check(s->level >= 0 && s->level < 18 && s->difficulty >= 0 && s->difficulty <= 2);
    check(std::isfinite(s->roundDeltaTime) && std::isfinite(s->deltaTime));
    checkTurrets(s->turrets);
    for (const auto& it : s->items) check(finite(it.pos));
    for (const auto& e : s->enemies) {
        check(!e.checkPoints.empty() && finite(e.pos));
        check(e.oriHealth >= 1 && e.currHealth >= 1 && e.currHealth <= e.oriHealth);
        check(e.oriSpeed > 0 && e.healthXishu > 0 && e.speedXishu > 0);
    }
    // Written again (as gameSave would) and read back: the same snapshot.
    const bw::VariantMap written = s->toMap();
    std::optional<bw::Variant> again = bw::Plist::fromXml(*bw::Plist::toXml(bw::Variant(written)));
    check(again && again->type() == bw::Variant::Type::Map);
    std::optional<GAMEBattleSnapshot> back = GAMEBattleSnapshot::fromMap(again->asMap());
    check(back.has_value());
    check(back->turrets.size() == s->turrets.size() && back->enemies.size() == s->enemies.size() &&
          back->items.size() == s->items.size() && back->round == s->round && back->battleGold == s->battleGold);
    return 0;
}
