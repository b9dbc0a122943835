# The layering of the tree, in one place: the build links each engine module
# with the modules it names here, and the layering test (CheckLayers.cmake)
# fails on an include these lists do not allow. docs/ARCHITECTURE.md says why
# the order is what it is; change the two together.

# Engine modules, bottom to top. A module is the folder of its name under
# engine/, unless INK_FOLDERS_<module> lists its folders.
set(INK_ENGINE_MODULES
  log math random
  core
  platform store audio physics animation particles
  render
  ui camera
  ads)

# The core is one module of four folders: a component starts routines on the
# engine's scheduler, the scheduler resumes components, objects are built
# from content and content names objects, and the runtime owns them all.
set(INK_FOLDERS_core time scene content runtime)

# INK_USES_<module>: the modules it may include and link directly. It may
# also include whatever those may, but nothing else: not a module above it,
# not one beside it that it does not name, never the game.
set(INK_USES_log "")
set(INK_USES_math "")
set(INK_USES_random "")
set(INK_USES_core log math random)
set(INK_USES_platform core)
set(INK_USES_store core)
set(INK_USES_audio core)
set(INK_USES_physics core)
set(INK_USES_animation core)
set(INK_USES_particles core)
# Drawing reads the particle systems it draws; what is drawn over the world
# (the interface) comes in through render's Overlay, and the window's events
# leave through platform's EventPump.
set(INK_USES_render core platform particles)
# The interface reads the player's language from the store.
set(INK_USES_ui core platform render store)
set(INK_USES_camera core render)
# The house panels are interface templates placed in the running scene.
set(INK_USES_ads core ui)

# The game's subsystems (folders under game/), bottom to top. A subsystem may
# include the engine and the subsystems listed before it, and each is the
# library ink_game_<subsystem>, linked with those only.
set(INK_GAME_SUBSYSTEMS
  core cameras effects save sound items
  weapons finishing enemies spawning player
  levels bosses dev)

# Includes against that order, as "from>to". There are none: a subsystem
# that must reach up does it through an interface declared below it, an
# event, or the game session. The layering test fails on any entry here.
set(INK_GAME_BACK_EDGES)
