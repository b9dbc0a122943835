# The tree's own order with one back-edge allowed: the check refuses the
# entry itself, whether or not an include uses it.
include("${REAL_LAYERS}")
set(INK_GAME_BACK_EDGES enemies>spawning)
