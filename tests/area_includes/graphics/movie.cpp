// An area decoding movies itself.
#include <libavformat/avformat.h>
