// An area talking to the window system itself.
#include <SDL.h>
