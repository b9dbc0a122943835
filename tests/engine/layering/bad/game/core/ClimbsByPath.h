// Up two subsystems by a path from this folder.
#include "../bosses/Boss.h"
