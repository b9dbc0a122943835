#include <CLI/CLI.hpp>

#include "app/inkblade/Commands.h"

namespace inkblade {

void addSaveCommands(CLI::App&, CommonOptions&) {}

}  // namespace inkblade
