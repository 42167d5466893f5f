// GAMEDataManager: owns the game's data objects (currency, level, star, scores, enemy, turret,
// item) and makes them reachable through static pointers for the life of the process. Creates
// them in that order (later ones read earlier ones) and destroys them in reverse. Needs the save
// store (GAMESaveManage) and the data files through bw::Files.
#pragma once

#include <memory>

#include "platform/RefCounted.h"

class GAMEDataCurrency;
class GAMEDataLevel;
class GAMEDataStar;
class GAMEDataScores;
class GAMEDataEnemy;
class GAMEDataTurret;
class GAMEDataItem;

class GAMEDataManager : public bw::RefCounted {
public:
    static GAMEDataManager* createInstance();
    static GAMEDataManager* getInstance();  // creates the manager on first use
    static void deleteInstance();

    static GAMEDataCurrency* _dataCurrency;
    static GAMEDataLevel* _dataLevel;
    static GAMEDataStar* _dataStar;
    static GAMEDataScores* _dataScores;
    static GAMEDataEnemy* _dataEnemy;
    static GAMEDataTurret* _dataTurret;
    static GAMEDataItem* _dataItem;

private:
    GAMEDataManager();
    ~GAMEDataManager() override;

    static GAMEDataManager* _GAMEDataManagerInstance;

    std::unique_ptr<GAMEDataCurrency> m_currency;
    std::unique_ptr<GAMEDataLevel> m_level;
    std::unique_ptr<GAMEDataStar> m_star;
    std::unique_ptr<GAMEDataScores> m_scores;
    std::unique_ptr<GAMEDataEnemy> m_enemy;
    std::unique_ptr<GAMEDataTurret> m_turret;
    std::unique_ptr<GAMEDataItem> m_item;
};
