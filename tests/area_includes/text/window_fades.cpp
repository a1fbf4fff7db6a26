// A story area reaching up into the shell.
#include "engine/form.h"
#include "shell/menus.h"
