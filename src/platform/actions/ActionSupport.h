// Shared includes for the concrete actions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Action.h"
#include "platform/Geometry.h"
#include "platform/Node.h"
