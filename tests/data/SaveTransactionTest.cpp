// Bookings that change two saved values at once (a price and the goods) are stored together: a
// process killed in the middle leaves both values as they were, and reads in between already see
// what is being booked.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMESaveTransaction.h"
#include "DataTestSupport.h"
#include "platform/KeyValueStore.h"

namespace {

class SaveTransactionTest : public bw::test::DataTest {
protected:
    // Runs `booking` in a child process that is killed where the booking says, then reads the
    // save store again here.
    void bookInChild(const std::function<void()>& booking) {
        GAMEDataManager::deleteInstance();
        GAMESaveManage::deleteInstance();  // the child opens its own connection
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bw::Log::setLevel(bw::LogLevel::Off);
            GAMEDataManager::createInstance();
            booking();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        restart();
    }
};

} // namespace

TEST_F(SaveTransactionTest, AKillBetweenPriceAndGoodsKeepsBoth) {
    GAMEDataManager::createInstance();
    GAMEDataManager::_dataCurrency->setGoldsNum(1500);
    ASSERT_FALSE(GAMEDataManager::_dataTurret->isTurretUnlock(8));

    // Killed after the gold is taken and before the scope ends: nothing of it is stored.
    bookInChild([] {
        GAMESaveTransaction booking;
        GAMEDataManager::_dataCurrency->setGoldsNum(0);
        GAMEDataManager::_dataTurret->unlockTurret(8);
        ::raise(SIGKILL);
    });
    EXPECT_EQ(GAMEDataManager::_dataCurrency->getGoldsNum(), 1500);
    EXPECT_FALSE(GAMEDataManager::_dataTurret->isTurretUnlock(8));

    // Killed right after the scope: both are stored.
    bookInChild([] {
        {
            GAMESaveTransaction booking;
            GAMEDataManager::_dataCurrency->setGoldsNum(0);
            GAMEDataManager::_dataTurret->unlockTurret(8);
        }
        ::raise(SIGKILL);
    });
    EXPECT_EQ(GAMEDataManager::_dataCurrency->getGoldsNum(), 0);
    EXPECT_TRUE(GAMEDataManager::_dataTurret->isTurretUnlock(8));
}

TEST_F(SaveTransactionTest, ReadsInsideSeeTheHeldValuesAndOnlyTheOutermostScopeCommits) {
    GAMESaveManage* save = GAMESaveManage::getInstance();
    bw::KeyValueStore disk(save->storePath());  // a second connection sees only what is committed
    const std::string key = save->getKey(SAVE_ID_GOLDS);
    {
        GAMESaveTransaction outer;
        ASSERT_TRUE(save->setSaveValue(SAVE_ID_GOLDS, bw::Variant(321), true));
        EXPECT_EQ(save->getSaveValue(SAVE_ID_GOLDS, bw::Variant(0), true).asInt(), 321);  // digest held too
        {
            GAMESaveTransaction inner;
            save->setSaveValue(SAVE_ID_GEMS, bw::Variant(7), true);
        }
        EXPECT_TRUE(save->inTransaction());
        EXPECT_EQ(disk.get(key, "none"), "none");
    }
    EXPECT_FALSE(save->inTransaction());
    EXPECT_EQ(disk.get(key, "none"), "321");
    EXPECT_EQ(save->inspect(SAVE_ID_GEMS, true).state, GAMESaveManage::SlotState::Verified);
}
