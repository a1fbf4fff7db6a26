// The settings reading the script area.
#include "config/layout_config.h"
#include "script/variables.h"
