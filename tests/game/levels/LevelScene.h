// A small map scene for the level tests: the map's services with the save
// controller and the map (the battleground optionally with a stand-in
// enemy), the spawner queue, and an overlay with the timer and both result
// panels from the game's own templates.
#pragma once

#include <string>

#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"
#include "tests/support/MapScene.h"

namespace levels_test {

// `mapFields`: the Map component's configured fields as JSON members.
inline std::string levelScene(const std::string& mapFields, bool standInEnemy = false) {
    return ink::test::MapScene{
        .map = mapFields,
        .saveController = true,
        .battlegroundChildren = standInEnemy ? R"({"name": "Stand-in Enemy"})" : "",
        .objects = R"({"name": "Spawners", "components": [{"type": "NewSpawnerController"}]},
        {"name": "UI",
         "components": [{"type": "RectTransform"},
                        {"type": "UI", "panelLevelCompleted": "UI/PanelLevelCompleted",
                         "panelGameOver": "UI/PanelGameOver"}],
         "children": [
            {"name": "TimerObject", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
            {"template": "UI/PanelLevelCompleted"},
            {"template": "UI/PanelGameOver"}]})",
    }
        .json();
}

inline ink::Object& uiChild(ink::Scene& s, const char* name) {
    ink::Object* ui = s.find("UI");
    return *ui->findChild(name);
}

inline std::string textAt(ink::Scene& s, const char* path) {
    ink::Object* ui = s.find("UI");
    ink::Object* o = ui ? ui->findPath(path) : nullptr;
    if (!o) return "<no " + std::string(path) + ">";
    ink::Text* t = o->get<ink::Text>();
    return t ? t->text : "<no text>";
}

}  // namespace levels_test
