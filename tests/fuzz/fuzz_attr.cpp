// Feeds arbitrary bytes to the three attribute-file loaders (turrets, items, enemies) and reads
// every record they keep, so a loader that accepts garbage or keeps a half-built record shows up.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/GAMEDataEnemy.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace {

bw::Files* g_files = nullptr;

// Traps instead of using assert, so the check also holds in builds with NDEBUG and the fuzzer
// records the input as a crash.
void check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::Log::setLevel(bw::LogLevel::Off);
    // No data files and a throw-away save folder: the catalogues start empty, saves go nowhere real.
    static std::string dir = "/tmp/bulwark-fuzz-attr-XXXXXX";
    // mkdtemp replaces the six X characters in place, so dir must be writable and the paths below
    // may only be built from it after this call.
    if (!::mkdtemp(dir.data())) std::abort();
    g_files = new bw::Files();
    g_files->setSearchPaths({dir + "/none"});
    g_files->setWritableDir(dir);
    bw::Files::setCurrent(g_files);
    GAMEDataManager::createInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    GAMEDataTurret& turrets = *GAMEDataManager::_dataTurret;
    const size_t turretCount = turrets.loadAttributes(text);
    // The catalogue outlives each run, so this holds only if a load replaces the records of the
    // previous input instead of adding to them.
    check(turrets.size() == turretCount);
    check(std::isfinite(turrets.getHighestDamageRate()) && turrets.getHighestDamageRate() >= 0);
    turrets.clearSelectTurrets();
    for (int id = -2; id <= 40; ++id) {
        if (const GAMETurretAttr* t = turrets.getTurretAttr(id)) {
            for (int level = 1; level <= 3; ++level) {
                check(t->attackSpeed(level) > 0 && t->buildCost(level) >= 0 && t->damage(level) >= 0);
                // Only level 3 is held to the highest rate; lower levels pass through the second
                // condition. With damage 30 and attack speed 2 at level 3, the reported maximum
                // must be at least 15. The check above has already ruled out a zero divisor.
                check(static_cast<float>(t->damage(level)) / t->attackSpeed(level) <= turrets.getHighestDamageRate() ||
                      level != 3);
            }
        }
        // Runs for ids without a record too, 43 attempts in all, so the selection has to hold its
        // limit against unknown ids as well.
        turrets.addSelectTurret(id);
    }
    check(turrets.getSelectTurrets().size() <= GAMEDataTurret::kMaxSelected);

    GAMEDataItem& items = *GAMEDataManager::_dataItem;
    const size_t itemCount = items.loadAttributes(text);
    check(items.size() == itemCount);
    for (int id = -2; id <= 40; ++id) {
        if (const GAMEItemAttr* a = items.getItemAttr(id)) check(a->scale > 0 && a->costGolds >= 0 && a->costGems >= 0);
    }

    GAMEDataEnemy& enemies = *GAMEDataManager::_dataEnemy;
    const size_t enemyCount = enemies.loadAttributes(text);
    check(enemies.size() == enemyCount);
    for (int id = -2; id <= 64; ++id) {
        if (const GAMEEnemyAttr* e = enemies.getEnemyAttr(id)) check(e->healthValue > 0 && e->speed > 0 && e->scale > 0);
    }
    return 0;
}
