// Every action the engine offers, in one include for callers.
#pragma once

#include "platform/ActionRunner.h"
#include "platform/actions/FramePlayer.h"
#include "platform/actions/Invoke.h"
#include "platform/actions/Wait.h"
#include "platform/actions/Curves.h"
#include "platform/actions/OpacityTo.h"
#include "platform/actions/Hop.h"
#include "platform/actions/Glide.h"
#include "platform/actions/Repeats.h"
#include "platform/actions/Turn.h"
#include "platform/actions/Grow.h"
#include "platform/actions/Chain.h"
#include "platform/actions/Together.h"
#include "platform/actions/ColorTo.h"
