// The English of the save's error lines, for the terminal: the log keeps
// them as written.
#include "engine/log/Log.h"

namespace {

// Runs during static initialization; the bool is there only so that the lambda has something to
// initialize.
const bool glossed = [] {
    using ink::log::addGloss;
    addGloss("Итог уровня не сохранён", "", "the level's result was not saved");
    // The next entry opens with the same words, so the second text has to tell the two apart.
    addGloss("Запись предмета ", " не сохранилась", "the record of item {} was not saved");
    addGloss("Запись предмета ", "\"", "a saved item record cannot be read");
    addGloss("Очки обучения не сохранились", "", "the learning points were not saved");
    addGloss("Не удалось сохранить открытую карту ", "", "the opened map {} was not saved");
    // Has to open as LoadHP's error line does: rewording that line means changing this one too.
    addGloss("Сохранённое \"", "", "a saved value is not usable and was replaced: {}");
    addGloss("Запись снаряжения \"", "", "a saved equipment record is not usable; the preset keeps its own: {}");
    addGloss("Сохранённая волна ", "", "the saved endless wave is not usable; the run starts at wave 1: {}");
    return true;
}();

}  // namespace
