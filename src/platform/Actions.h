// Every action the engine offers, in one include for callers.
#pragma once

#include "platform/ActionRunner.h"
#include "platform/actions/Animate.h"
#include "platform/actions/CallFunc.h"
#include "platform/actions/DelayTime.h"
#include "platform/actions/Ease.h"
#include "platform/actions/FadeTo.h"
#include "platform/actions/JumpTo.h"
#include "platform/actions/MoveTo.h"
#include "platform/actions/Repeat.h"
#include "platform/actions/RotateTo.h"
#include "platform/actions/ScaleTo.h"
#include "platform/actions/Sequence.h"
#include "platform/actions/Spawn.h"
#include "platform/actions/TintTo.h"
