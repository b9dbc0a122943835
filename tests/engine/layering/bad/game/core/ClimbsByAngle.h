// Up by the include path, in angle brackets.
#include <game/levels/Map.h>
