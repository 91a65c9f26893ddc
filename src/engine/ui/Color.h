#pragma once

// Colours moved to the core, where cameras clear to them; UI code may go on naming them here.
#include "engine/core/Color.h"
