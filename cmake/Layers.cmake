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
# include the engine and the subsystems listed before it.
set(INK_GAME_SUBSYSTEMS
  core cameras effects items save sound
  weapons enemies finishing spawning player
  levels bosses dev)

# Includes the game still makes against that order, as "from>to"; each is
# to go, none is to be added. The layering test names any other back-edge,
# and notes an entry here that no include uses any more.
set(INK_GAME_BACK_EDGES
  # The player reads the HUD's panels (UI) of its level.
  player>levels
  # An enemy tells the finishing system it is stunned, and asks for a move.
  enemies>finishing
  # A blade reads its wielder, the Player.
  weapons>player
  # A blade reads the finishing system's switches (stunning attack, epic mode).
  weapons>finishing
  # A dying enemy hands its body to the dead-body holder and leaves the
  # battleground.
  enemies>spawning
  # Purchases pay through the saved balances, the upgrade panel saves the
  # character values, and the preset dresses the player and its blade.
  items>save
  items>player
  items>weapons)
