/*
 * Builds the data objects inside one reference-counted singleton and mirrors each owning pointer
 * in a static raw pointer that other code reads directly. Those statics are null until the
 * constructor reaches them and null again once the destructor has run, so a user must either run
 * in between or test for null.
 */
#include "data/GAMEDataManager.h"

#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataEnemy.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataScores.h"
#include "data/GAMEDataStar.h"
#include "data/GAMEDataTurret.h"

GAMEDataManager* GAMEDataManager::_GAMEDataManagerInstance = nullptr;
GAMEDataCurrency* GAMEDataManager::_dataCurrency = nullptr;
GAMEDataLevel* GAMEDataManager::_dataLevel = nullptr;
GAMEDataStar* GAMEDataManager::_dataStar = nullptr;
GAMEDataScores* GAMEDataManager::_dataScores = nullptr;
GAMEDataEnemy* GAMEDataManager::_dataEnemy = nullptr;
GAMEDataTurret* GAMEDataManager::_dataTurret = nullptr;
GAMEDataItem* GAMEDataManager::_dataItem = nullptr;

GAMEDataManager* GAMEDataManager::createInstance() {
    if (!_GAMEDataManagerInstance) {
        _GAMEDataManagerInstance = new GAMEDataManager();
        // deleteInstance gives this reference back.
        _GAMEDataManagerInstance->retain();
    }
    return _GAMEDataManagerInstance;
}

GAMEDataManager* GAMEDataManager::getInstance() { return createInstance(); }

void GAMEDataManager::deleteInstance() {
    if (!_GAMEDataManagerInstance) return;
    GAMEDataManager* m = _GAMEDataManagerInstance;
    // Cleared before the release, so no caller can obtain the manager while it is going away.
    _GAMEDataManagerInstance = nullptr;
    m->release();
}

// The instance pointer is still null while this runs, so data objects must use the static
// pointers; calling getInstance from here would start building a second manager.
GAMEDataManager::GAMEDataManager() {
    // Each pointer is published as soon as its object exists: the star total and the turret
    // unlocks read the level progress while they are made.
    m_currency = std::make_unique<GAMEDataCurrency>();
    _dataCurrency = m_currency.get();
    m_level = std::make_unique<GAMEDataLevel>();
    _dataLevel = m_level.get();
    m_star = std::make_unique<GAMEDataStar>();
    _dataStar = m_star.get();
    m_scores = std::make_unique<GAMEDataScores>();
    _dataScores = m_scores.get();
    m_enemy = std::make_unique<GAMEDataEnemy>();
    _dataEnemy = m_enemy.get();
    m_turret = std::make_unique<GAMEDataTurret>();
    _dataTurret = m_turret.get();
    m_item = std::make_unique<GAMEDataItem>();
    _dataItem = m_item.get();
}

GAMEDataManager::~GAMEDataManager() {
    // Each static goes null before its object dies, so an object destroyed later finds null
    // instead of a dangling pointer.
    _dataItem = nullptr;
    m_item.reset();
    _dataTurret = nullptr;
    m_turret.reset();
    _dataEnemy = nullptr;
    m_enemy.reset();
    _dataScores = nullptr;
    m_scores.reset();
    _dataStar = nullptr;
    m_star.reset();
    _dataLevel = nullptr;
    m_level.reset();
    _dataCurrency = nullptr;
    m_currency.reset();
}
