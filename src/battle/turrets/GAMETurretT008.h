// GAMETurretT008: the heavy gatling: the machine gun's rounds, faster fire and its own pictures.
#pragma once

#include "battle/turrets/GAMETurretT007.h"

class GAMETurretT008 : public GAMETurretT007 {};
