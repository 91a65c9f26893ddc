#pragma once

// Every formatter: the one header to include for reading or writing values through Formatter<T>.

#include "engine/serial/RecordFormatter.h"
#include "engine/serial/StandardFormatters.h"
