// Uses only what the area may use.
#include <cstdint>

#include "archive/archive_index.h"
#include "core/engine_core.h"
#include "image/picture.h"
