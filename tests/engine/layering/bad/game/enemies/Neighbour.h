// Found beside the file that includes it, as the compiler finds it.
#include <game/core/EventSystem.h>
