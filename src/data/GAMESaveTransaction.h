// GAMESaveTransaction: a scope whose save-store writes are committed together when it ends, for
// bookings that change two values at once (gold paid and turret unlocked, gems paid and item
// stock): after a crash either both are stored or neither. Scopes may nest; the outermost one
// commits.
#pragma once

#include "data/GAMESaveManage.h"

class GAMESaveTransaction {
public:
    GAMESaveTransaction() { GAMESaveManage::getInstance()->beginTransaction(); }
    ~GAMESaveTransaction() { GAMESaveManage::getInstance()->commitTransaction(); }
    GAMESaveTransaction(const GAMESaveTransaction&) = delete;
    GAMESaveTransaction& operator=(const GAMESaveTransaction&) = delete;
};
