// A small map scene for the level tests: the services the level controller
// talks to, a battleground (optionally with a stand-in enemy), the body
// holder, the spawner queue, and an overlay with the timer and both result
// panels from the game's own templates.
#pragma once

#include <string>

#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"

namespace levels_test {

// `mapFields`: the Map component's configured fields as JSON members.
inline std::string levelScene(const std::string& mapFields, bool standInEnemy = false) {
    const std::string enemy = standInEnemy ? R"(, "children": [{"name": "Stand-in Enemy"}])" : "";
    return R"({"objects": [
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "SaveController", "components": [{"type": "SaveController"}]},
        {"name": "Map", "components": [{"type": "Map", )" +
           mapFields + R"(}]},
        {"name": "Battleground", "components": [{"type": "Battleground"}])" +
           enemy + R"(},
        {"name": "PullOfDeath", "components": [{"type": "PullOfDeath"}]},
        {"name": "Spawners", "components": [{"type": "NewSpawnerController"}]},
        {"name": "UI",
         "components": [{"type": "RectTransform"},
                        {"type": "UI", "panelLevelCompleted": "UI/PanelLevelCompleted",
                         "panelGameOver": "UI/PanelGameOver"}],
         "children": [
            {"name": "TimerObject", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
            {"template": "UI/PanelLevelCompleted"},
            {"template": "UI/PanelGameOver"}]}
    ]})";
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
